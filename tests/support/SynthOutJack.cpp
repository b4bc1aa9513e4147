// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer made in the program's own process with a JACK probe, as the tests and the
// benchmarks make it. The plug-in library is given a link to the program's probe instead.
#include "backends/jack/JackProbe.h"
#include "synth/output/SynthOut.h"

namespace keyvora {

SynthOut::SynthOut(Options options, std::shared_ptr<JackProbe> jack)
    : SynthOut(std::move(options), [&jack] {
          auto probe = jack ? std::move(jack) : std::make_shared<JackProbe>();
          return JackLink{[probe] { return probe->connect(); }, [probe] { return probe->sampleRate(); }};
      }()) {}

}  // namespace keyvora
