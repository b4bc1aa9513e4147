#include "core/recorder/RecordClock.h"

#include "core/recorder/NumberText.h"

namespace keyvora {

std::string nextClockText(std::string_view clock) {
    // Each tick starts again from the text, so rounding never accumulates.
    const NumberReading now = readNumber(clock);
    const double value = now ? now.value : 0.0;
    return singleText(static_cast<float>(value + 0.01));
}

}  // namespace keyvora
