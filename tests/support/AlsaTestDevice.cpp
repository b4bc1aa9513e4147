// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in ALSA playback device for tests, loaded by alsa-lib as the PCM type "keyvoratest": a sound
// card that plays one fixed rate in stereo, in real time, and keeps what it plays in a file (32-bit float,
// interleaved left and right, at its rate). Its configuration:
//
//   pcm_type.keyvoratest { lib "/path/to/libasound_module_pcm_keyvoratest.so" }
//   pcm.NAME { type keyvoratest  rate 44100  file "/path/to/played.raw" }
//
// "rate 0" makes a device that takes any rate it is asked for.

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Takes the frames alsa-lib hands over, appends them to a file as stereo float, and reports a play
// position worked out from the clock, so a player is paced as by real hardware. The open function
// reads the configuration, builds one of these objects and registers the callbacks, which get it
// back through the plugin's private data. `prepare` zeroes the frame count, `transfer` raises it,
// `start` stamps the time, and `pointer` combines the two. A periodic timer gives the player
// something to poll on.
struct Device {
    snd_pcm_ioplug_t io{};
    std::string file;
    std::FILE* out = nullptr;
    // -1 means no timer yet, so `closeDevice` can also clean up a half-built device.
    int timer = -1;
    snd_pcm_uframes_t written = 0;  // frames taken from the player since prepare
    timespec started{};
    bool running = false;
};

Device* deviceOf(snd_pcm_ioplug_t* io) { return static_cast<Device*>(io->private_data); }

// The nanosecond difference may be negative and still adds up: from 1.9 s to 2.1 s gives 1 - 0.8 =
// 0.2.
double secondsSince(const timespec& from) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - from.tv_sec) +
           static_cast<double>(now.tv_nsec - from.tv_nsec) * 1e-9;
}

int start(snd_pcm_ioplug_t* io) {
    Device* device = deviceOf(io);
    clock_gettime(CLOCK_MONOTONIC, &device->started);
    device->running = true;
    return 0;
}

int stop(snd_pcm_ioplug_t* io) {
    deviceOf(io)->running = false;
    return 0;
}

// The output file is left alone, so the frames of several runs follow one another in it until the
// device is closed.
int prepare(snd_pcm_ioplug_t* io) {
    Device* device = deviceOf(io);
    device->written = 0;
    device->running = false;
    return 0;
}

/// The play position: the frames played so far at the device's rate, never more than were written.
snd_pcm_sframes_t pointer(snd_pcm_ioplug_t* io) {
    Device* device = deviceOf(io);
    snd_pcm_uframes_t played = 0;
    if (device->running) {
        const auto elapsed = static_cast<snd_pcm_uframes_t>(secondsSince(device->started) * io->rate);
        played = elapsed < device->written ? elapsed : device->written;
    }
    // ALSA expects a position inside the ring buffer. With 22050 frames played and a buffer of
    // 4096, the result is 1570.
    return static_cast<snd_pcm_sframes_t>(played % io->buffer_size);
}

float sampleAt(const snd_pcm_channel_area_t& area, snd_pcm_uframes_t frame, snd_pcm_format_t format) {
    // ALSA gives `first` and `step` in bits. For the right channel of interleaved 16-bit stereo
    // they are 16 and 32, so frame 3 starts at bit 112, byte 14.
    const std::size_t bit = area.first + area.step * frame;
    const char* at = static_cast<const char*>(area.addr) + bit / 8;
    if (format == SND_PCM_FORMAT_FLOAT_LE) {
        float sample = 0;
        std::memcpy(&sample, at, sizeof sample);
        return sample;
    }
    std::int16_t sample = 0;
    std::memcpy(&sample, at, sizeof sample);
    // Scales 16-bit samples to the float range: -32768 becomes -1.0 and 16384 becomes 0.5.
    return static_cast<float>(sample) / 32768.0f;
}

snd_pcm_sframes_t transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                           snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
    Device* device = deviceOf(io);
    for (snd_pcm_uframes_t i = 0; i < size; ++i) {
        const float frame[2] = {sampleAt(areas[0], offset + i, io->format),
                                sampleAt(areas[1], offset + i, io->format)};
        // Without an open file the frames are dropped but still counted below, so the play
        // position advances all the same.
        if (device->out != nullptr) std::fwrite(frame, sizeof frame, 1, device->out);
    }
    device->written += size;
    return static_cast<snd_pcm_sframes_t>(size);
}

// Turns a timer tick, which arrives as POLLIN, into the POLLOUT a playback client waits for.
int pollRevents(snd_pcm_ioplug_t* io, pollfd* fds, unsigned int count, unsigned short* revents) {
    if (count != 1) return -EINVAL;
    std::uint64_t ticks = 0;
    // Reading clears the tick; otherwise the descriptor would stay readable and every later poll
    // would return at once.
    if ((fds[0].revents & POLLIN) != 0 && read(deviceOf(io)->timer, &ticks, sizeof ticks) < 0) ticks = 0;
    *revents = (fds[0].revents & POLLIN) != 0 ? POLLOUT : 0;
    return 0;
}

// Frees the memory that holds `io` as well, so nothing may touch `io` afterwards.
int closeDevice(snd_pcm_ioplug_t* io) {
    Device* device = deviceOf(io);
    if (device->out != nullptr) std::fclose(device->out);
    if (device->timer >= 0) close(device->timer);
    delete device;
    return 0;
}

// Lives as long as the library because each device keeps a pointer to it. Callbacks not set here
// stay null.
const snd_pcm_ioplug_callback_t kCallbacks = [] {
    snd_pcm_ioplug_callback_t callbacks{};
    callbacks.start = start;
    callbacks.stop = stop;
    callbacks.pointer = pointer;
    callbacks.transfer = transfer;
    callbacks.close = closeDevice;
    callbacks.prepare = prepare;
    callbacks.poll_revents = pollRevents;
    return callbacks;
}();

// Needs a plugin already made by `snd_pcm_ioplug_create`. The first failing call ends the chain
// and its error is returned.
int setConstraints(snd_pcm_ioplug_t* io, long rate) {
    static const unsigned int accesses[] = {SND_PCM_ACCESS_RW_INTERLEAVED, SND_PCM_ACCESS_RW_NONINTERLEAVED};
    static const unsigned int formats[] = {SND_PCM_FORMAT_FLOAT_LE, SND_PCM_FORMAT_S16_LE};
    int error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 2, accesses);
    if (error == 0) error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 2, formats);
    if (error == 0) error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 2, 2);
    // A fixed rate makes both limits equal, such as 44100 to 44100; rate 0 opens the range 8000 to
    // 192000.
    const auto lowest = static_cast<unsigned int>(rate > 0 ? rate : 8000);
    const auto highest = static_cast<unsigned int>(rate > 0 ? rate : 192000);
    if (error == 0) error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, lowest, highest);
    if (error == 0) error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 1 << 20);
    if (error == 0) error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 1024);
    return error;
}

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(keyvoratest) {
    (void)root;
    long rate = 44100;
    const char* file = nullptr;
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf) {
        snd_config_t* entry = snd_config_iterator_entry(i);
        const char* id = nullptr;
        if (snd_config_get_id(entry, &id) < 0) continue;
        const std::string key(id);
        if (key == "comment" || key == "type" || key == "hint") continue;
        // A value of the wrong type fails the getter and falls through to the error below, like an
        // unknown key.
        if (key == "rate" && snd_config_get_integer(entry, &rate) == 0) continue;
        if (key == "file" && snd_config_get_string(entry, &file) == 0) continue;
        SNDERR("Unknown field %s", id);
        return -EINVAL;
    }
    if (stream != SND_PCM_STREAM_PLAYBACK) return -EINVAL;

    auto* device = new Device;
    // Must be set before any call of `closeDevice`, which finds the device through it.
    device->io.private_data = device;
    if (file != nullptr) {
        device->file = file;
        device->out = std::fopen(file, "wb");
    }
    device->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    // First expiry and interval are both 2 ms, about 88 frames at 44100 Hz.
    const itimerspec every2ms{{0, 2'000'000}, {0, 2'000'000}};
    if (device->timer < 0 || timerfd_settime(device->timer, 0, &every2ms, nullptr) < 0) {
        closeDevice(&device->io);
        return -errno;
    }
    device->io.version = SND_PCM_IOPLUG_VERSION;
    device->io.name = "Keyvora test device";
    device->io.poll_fd = device->timer;
    device->io.poll_events = POLLIN;
    device->io.mmap_rw = 0;
    device->io.callback = &kCallbacks;
    int error = snd_pcm_ioplug_create(&device->io, name, stream, mode);
    if (error < 0) {
        // The plugin was not created, so the device is released directly.
        closeDevice(&device->io);
        return error;
    }
    error = setConstraints(&device->io, rate);
    if (error < 0) {
        // From here on alsa-lib owns the plugin: deleting it runs the close callback, which frees
        // the device. Calling `closeDevice` as well would free it twice.
        snd_pcm_ioplug_delete(&device->io);
        return error;
    }
    *pcmp = device->io.pcm;
    return 0;
}

// Exports the version symbol alsa-lib checks when it loads the plugin.
SND_PCM_PLUGIN_SYMBOL(keyvoratest);

}  // extern "C"
