// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/ports/BuiltInSynth.h"

#include <dlfcn.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <utility>

#include "backends/jack/JackProbe.h"

namespace keyvora {

// Keeps the synthesizer's shared library mapped while something made by it is alive. The loader
// hands out shared ownership of the loaded library and itself remembers it only weakly. The live
// output and the export renderer take that ownership, make their object through the plug-in's
// table of functions, and return it in a wrapper that holds both and forwards calls. Destroying
// the wrapper frees the plug-in's object first and lets go of the library afterwards. This rests
// on members being destroyed in reverse order of declaration, so reordering them could run code
// that is no longer mapped.
SynthOut::JackLink synthJackLink(std::shared_ptr<JackProbe> jack) {
    return {[jack] { return jack->connect(); }, [jack] { return jack->sampleRate(); }};
}

// Keeps the table by reference, not as a copy, so it must stay valid for as long as the library is
// held here.
LoadedSynthPlugin::LoadedSynthPlugin(std::unique_ptr<QLibrary> library, const SynthPluginApi& api)
    : library_(std::move(library)), api_(api) {}

LoadedSynthPlugin::~LoadedSynthPlugin() {
    // QLibrary's destructor does not unload, so without this call the library would stay mapped
    // until the program ends.
    library_->unload();
    // The synthesizer's SoundFont samples, voices and effect lines were freed before; give the pages back.
    malloc_trim(0);
}

namespace {

/// Libraries the synthesizer's libraries bring in that must stay once loaded: libinstpatch registers
/// GObject types, which outlive it in GObject's registry, so loading it a second time would hang.
constexpr const char* kLibrariesToKeep[] = {"libinstpatch-1.0.so.2"};

// RTLD_NOLOAD makes dlopen return null for a library that is not mapped, so nothing is loaded
// here. The flag outlasts the handle, and dlclose only gives back the reference just taken.
void keepLoaded() {
    for (const char* name : kLibrariesToKeep) {
        // Taken again with RTLD_NODELETE (only when loaded already): unloading the plug-in leaves it.
        if (void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
    }
}

}  // namespace

SynthPluginLoader::SynthPluginLoader(std::vector<std::string> folders) : folders_(std::move(folders)) {}

std::shared_ptr<LoadedSynthPlugin> SynthPluginLoader::load(std::string& error) {
    // Held through the whole search and load, so a second thread asking meanwhile waits and then
    // shares the first one's copy.
    std::lock_guard lock(mutex_);
    if (auto loaded = loaded_.lock()) return loaded;
    const QString file = QString(kSynthPluginName) + ".so";
    QStringList looked;
    for (const std::string& folder : folders_) {
        const QString path = QDir(QString::fromStdString(folder)).filePath(file);
        // Only a missing file moves the search on. A file that is there but cannot be used ends it
        // with an error, even if a later folder has another one.
        if (!QFileInfo(path).isFile()) {
            looked << QDir::cleanPath(QString::fromStdString(folder));
            continue;
        }
        auto library = std::make_unique<QLibrary>(path);
        // resolve() loads the library first if need be, so null means either that loading failed
        // or that the entry symbol is missing; errorString() tells which.
        const auto entry = reinterpret_cast<SynthPluginEntry>(library->resolve(kSynthPluginEntry));
        if (entry == nullptr) {
            error = library->errorString().toStdString();
            return nullptr;
        }
        // Has to follow resolve(), which maps the dependencies, and precede the unload() below for
        // a version that does not match.
        keepLoaded();
        const SynthPluginApi* api = entry();
        // Checked before the table's functions are used, as they pass C++ objects between program
        // and plug-in and both sides must agree on them.
        if (api == nullptr || api->version != kSynthPluginVersion) {
            error = path.toStdString() + " belongs to another build of the program";
            library->unload();
            return nullptr;
        }
        auto loaded = std::make_shared<LoadedSynthPlugin>(std::move(library), *api);
        // Stored as a weak pointer: a strong one would keep the library loaded for the loader's
        // whole life.
        loaded_ = loaded;
        return loaded;
    }
    // With the folders /a and /b the message ends in "is in none of /a, /b".
    error = file.toStdString() + " is in none of " + looked.join(", ").toStdString();
    return nullptr;
}

// A snapshot only: holders let go without taking this mutex, so the answer can be outdated once it
// is returned.
bool SynthPluginLoader::loaded() const {
    std::lock_guard lock(mutex_);
    return !loaded_.expired();
}

std::vector<std::string> synthPluginFolders() {
    // applicationDirPath() needs an application object. Without one the link to the running
    // executable is resolved and its last part cut off: /opt/app/bin/prog gives /opt/app/bin.
    const QString programFolder =
        QCoreApplication::instance() != nullptr
            ? QCoreApplication::applicationDirPath()
            : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
    return {programFolder.toStdString(),
            QDir(programFolder).filePath(KEYVORA_SYNTH_PLUGIN_RELDIR).toStdString()};
}

// ---- the live synthesizer

/// The library and the synthesizer made by it; the synthesizer goes first.
struct PluginSynthOut::Made {
    // Declared first and so released last, after the synthesizer and this hold on the library.
    std::shared_ptr<void> lifetime;
    std::shared_ptr<LoadedSynthPlugin> plugin;
    std::unique_ptr<OutputBackend> synth;
};

namespace {

/// An open built-in synthesizer; closing it drops the synthesizer and, with the last holder, the library.
class PluginConnection : public OutputConnection {
  public:
    PluginConnection(std::shared_ptr<void> made, std::unique_ptr<OutputConnection> connection)
        : made_(std::move(made)), connection_(std::move(connection)) {}

    MidiResult send(MessageBytes message) override { return connection_->send(message); }
    std::string failureDetail() const override { return connection_->failureDetail(); }
    bool usesJack() const override { return connection_->usesJack(); }

  private:
    std::shared_ptr<void> made_;  // outlives the connection, whose code is the library's
    std::unique_ptr<OutputConnection> connection_;
};

}  // namespace

PluginSynthOut::PluginSynthOut(std::shared_ptr<SynthPluginLoader> loader, SynthOut::Options options,
                               SynthOut::JackLink jack)
    : prepared_([loader = std::move(loader), options = std::move(options),
                 jack = std::move(jack)](std::shared_ptr<void> lifetime) {
          // make() is static and works on the lambda's own copies, so a thread running it touches
          // no member of this object.
          return make(loader, options, jack, std::move(lifetime));
      }) {}

PluginSynthOut::~PluginSynthOut() = default;

std::string PluginSynthOut::productName(int index) { return index == 0 ? "MIDI Mapper" : std::string(); }

PreparedOpen::Opened PluginSynthOut::make(const std::shared_ptr<SynthPluginLoader>& loader,
                                          const SynthOut::Options& options, const SynthOut::JackLink& jack,
                                          std::shared_ptr<void> lifetime) {
    PreparedOpen::Opened opened;
    auto made = std::make_shared<Made>();
    made->lifetime = std::move(lifetime);
    made->plugin = loader->load(opened.detail);
    if (made->plugin == nullptr) {
        opened.result = midierr::kSynthFailed;
        return opened;
    }
    made->synth = made->plugin->api().makeOutput(options, jack);
    // Declared after made, so on an early return it is destroyed while the library is still held.
    std::unique_ptr<OutputConnection> connection;
    opened.result = made->synth->open(0, connection);
    if (opened.result != midierr::kOk) {
        // Copied out now, because returning destroys the synthesizer that holds the text.
        opened.detail = made->synth->failureDetail();
        return opened;
    }
    // The connection takes made as a shared_ptr<void>, which still runs Made's own destructor when
    // the last owner goes.
    opened.connection = std::make_unique<PluginConnection>(std::move(made), std::move(connection));
    return opened;
}

void PluginSynthOut::prepareToOpen(int index) {
    if (index == 0) prepared_.prepare(true);
}

MidiResult PluginSynthOut::open(int index, std::unique_ptr<OutputConnection>& connection) {
    failureDetail_.clear();
    // Device 0 is the only one; another index fails with an empty failure detail.
    if (index != 0) return midierr::kBadDeviceId;
    return prepared_.open(connection, failureDetail_);
}

// ---- the audio export

/// The library and the renderer made by it, for as long as an export's synthesizer or file lives.
struct PluginAudioRenderer::Held {
    std::shared_ptr<LoadedSynthPlugin> plugin;
    // Declared after the plug-in, so the renderer is destroyed while its code is still mapped.
    std::unique_ptr<AudioRenderer> renderer;
};

namespace {

class HeldOfflineSynth : public OfflineSynth {
  public:
    HeldOfflineSynth(std::shared_ptr<void> held, std::unique_ptr<OfflineSynth> synth)
        : held_(std::move(held)), synth_(std::move(synth)) {}
    void send(std::span<const std::uint8_t> message) override { synth_->send(message); }
    bool render(float* left, float* right, int frames) override {
        return synth_->render(left, right, frames);
    }

  private:
    std::shared_ptr<void> held_;
    // Must stay below held_: it goes first, then the renderer, then the hold on the library.
    std::unique_ptr<OfflineSynth> synth_;
};

class HeldFileWriter : public AudioFileWriter {
  public:
    HeldFileWriter(std::shared_ptr<void> held, std::unique_ptr<AudioFileWriter> writer)
        : held_(std::move(held)), writer_(std::move(writer)) {}
    bool write(const float* left, const float* right, int frames) override {
        return writer_->write(left, right, frames);
    }
    // Finishing the file releases nothing; the library stays held until this wrapper is destroyed.
    bool finish() override { return writer_->finish(); }
    std::string error() const override { return writer_->error(); }

  private:
    std::shared_ptr<void> held_;
    std::unique_ptr<AudioFileWriter> writer_;
};

}  // namespace

PluginAudioRenderer::PluginAudioRenderer(std::shared_ptr<SynthPluginLoader> loader, SynthOut::Options options)
    : loader_(std::move(loader)), options_(std::move(options)) {}

// Makes a fresh renderer at each call, while the library behind it is shared. On null, reason
// comes from the loader.
std::shared_ptr<PluginAudioRenderer::Held> PluginAudioRenderer::hold(std::string& reason) const {
    auto held = std::make_shared<Held>();
    held->plugin = loader_->load(reason);
    if (held->plugin == nullptr) return nullptr;
    held->renderer = held->plugin->api().makeRenderer(options_);
    return held;
}

std::unique_ptr<OfflineSynth> PluginAudioRenderer::openSynth(int rate, std::string& reason) {
    std::shared_ptr<Held> held = hold(reason);
    if (held == nullptr) return nullptr;
    std::unique_ptr<OfflineSynth> synth = held->renderer->openSynth(rate, reason);
    // Returning here drops held, and with it the renderer and possibly the last hold on the
    // library.
    if (synth == nullptr) return nullptr;
    return std::make_unique<HeldOfflineSynth>(std::move(held), std::move(synth));
}

std::unique_ptr<AudioFileWriter> PluginAudioRenderer::openFile(int fd, AudioFileType type, int rate,
                                                               std::string& reason) {
    std::shared_ptr<Held> held = hold(reason);
    // When the library cannot be loaded, fd has been neither used nor closed here.
    if (held == nullptr) return nullptr;
    std::unique_ptr<AudioFileWriter> writer = held->renderer->openFile(fd, type, rate, reason);
    if (writer == nullptr) return nullptr;
    return std::make_unique<HeldFileWriter>(std::move(held), std::move(writer));
}

}  // namespace keyvora
