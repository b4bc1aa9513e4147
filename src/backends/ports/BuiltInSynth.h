// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in synthesizer seen from the program: "MIDI Mapper" in the device list and the audio export's
// renderer, both loading the synthesizer's plug-in library only when they need it and unloading it when
// nothing made by it is left, so that a program playing a MIDI port maps none of the synthesizer's
// libraries and a closed synthesizer gives its memory back.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/export/AudioRenderer.h"
#include "core/midi/OutputBackend.h"
#include "core/midi/PreparedOpen.h"
#include "synth/plugin/SynthPlugin.h"

class QLibrary;

namespace keyvora {

class JackProbe;

/// The built-in synthesizer's way to the program's JACK server: through the program's probe, on the thread
/// that opens the synthesizer.
SynthOut::JackLink synthJackLink(std::shared_ptr<JackProbe> jack);

/// The plug-in library while it is loaded; unloads it when the last holder goes.
class LoadedSynthPlugin {
  public:
    LoadedSynthPlugin(std::unique_ptr<QLibrary> library, const SynthPluginApi& api);
    ~LoadedSynthPlugin();
    LoadedSynthPlugin(const LoadedSynthPlugin&) = delete;
    LoadedSynthPlugin& operator=(const LoadedSynthPlugin&) = delete;

    const SynthPluginApi& api() const { return api_; }

  private:
    std::unique_ptr<QLibrary> library_;
    const SynthPluginApi& api_;
};

/// Finds and loads the plug-in library; shared by the live synthesizer and the audio export, so that
/// both use one loaded copy. Safe to call from any thread.
class SynthPluginLoader {
  public:
    /// Looks for "keyvora-synth.so" in these folders, in this order.
    explicit SynthPluginLoader(std::vector<std::string> folders);

    /// The loaded library (loading it unless it is loaded); null with the reason in `error`.
    std::shared_ptr<LoadedSynthPlugin> load(std::string& error);
    /// True while something holds the library.
    bool loaded() const;

  private:
    std::vector<std::string> folders_;
    mutable std::mutex mutex_;
    std::weak_ptr<LoadedSynthPlugin> loaded_;
};

/// The folders an installed or built program keeps its plug-in library in: the program's own folder (the
/// build tree), then the installed library folder relative to it.
std::vector<std::string> synthPluginFolders();

/// "MIDI Mapper": the built-in synthesizer of the plug-in library, made when it is about to open (on a
/// thread of its own when told ahead with prepareToOpen) and dropped, with the library, when it closes.
class PluginSynthOut : public OutputBackend {
  public:
    PluginSynthOut(std::shared_ptr<SynthPluginLoader> loader, SynthOut::Options options,
                   SynthOut::JackLink jack);
    ~PluginSynthOut() override;

    int deviceCount() override { return 1; }
    std::string productName(int index) override;
    void prepareToOpen(int index) override;
    MidiResult open(int index, std::unique_ptr<OutputConnection>& connection) override;
    std::string failureDetail() const override { return failureDetail_; }

  private:
    struct Made;
    /// Loads the library, makes the synthesizer and opens it (any thread); the connection keeps both, and
    /// lifetime, while it lives.
    static PreparedOpen::Opened make(const std::shared_ptr<SynthPluginLoader>& loader,
                                     const SynthOut::Options& options, const SynthOut::JackLink& jack,
                                     std::shared_ptr<void> lifetime);

    std::string failureDetail_;
    PreparedOpen prepared_;  // made on a thread of its own when told ahead
};

/// The audio export's renderer from the plug-in library, loaded for as long as an export's synthesizer
/// or file lives.
class PluginAudioRenderer : public AudioRenderer {
  public:
    PluginAudioRenderer(std::shared_ptr<SynthPluginLoader> loader, SynthOut::Options options);

    std::unique_ptr<OfflineSynth> openSynth(int rate, std::string& reason) override;
    std::unique_ptr<AudioFileWriter> openFile(int fd, AudioFileType type, int rate,
                                              std::string& reason) override;

  private:
    struct Held;
    std::shared_ptr<Held> hold(std::string& reason) const;

    std::shared_ptr<SynthPluginLoader> loader_;
    SynthOut::Options options_;
};

}  // namespace keyvora
