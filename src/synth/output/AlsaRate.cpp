// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/output/AlsaRate.h"

#include <alsa/asoundlib.h>

#include <cmath>
#include <memory>

namespace keyvora {

namespace {

struct ClosePcm {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
struct FreeParams {
    void operator()(snd_pcm_hw_params_t* params) const { snd_pcm_hw_params_free(params); }
};

}  // namespace

double alsaPlaybackRate(const std::string& device, double wanted) {
    snd_pcm_t* opened = nullptr;
    // Not blocking: a device another program holds answers at once instead of waiting for it.
    if (snd_pcm_open(&opened, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return 0;
    const std::unique_ptr<snd_pcm_t, ClosePcm> pcm(opened);
    snd_pcm_hw_params_t* made = nullptr;
    if (snd_pcm_hw_params_malloc(&made) < 0) return 0;
    const std::unique_ptr<snd_pcm_hw_params_t, FreeParams> params(made);
    if (snd_pcm_hw_params_any(pcm.get(), params.get()) < 0) return 0;
    // As the audio output will ask: interleaved or not, stereo; the rate nearest the one wanted.
    if (snd_pcm_hw_params_set_access(pcm.get(), params.get(), SND_PCM_ACCESS_RW_INTERLEAVED) < 0)
        snd_pcm_hw_params_set_access(pcm.get(), params.get(), SND_PCM_ACCESS_RW_NONINTERLEAVED);
    if (snd_pcm_hw_params_set_channels(pcm.get(), params.get(), 2) < 0) return 0;
    unsigned rate = static_cast<unsigned>(std::lround(wanted));
    int direction = 0;
    if (snd_pcm_hw_params_set_rate_near(pcm.get(), params.get(), &rate, &direction) < 0) return 0;
    return rate;
}

}  // namespace keyvora
