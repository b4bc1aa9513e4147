// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a JACK server shows of its ports, read by a short-lived client of the test's own.

#include <cstddef>
#include <string>
#include <vector>

namespace keyvora::test {

/// Full names of the JACK ports matching a pattern, and of the ports connected to each.
struct JackPorts {
    std::vector<std::string> names;
    std::vector<std::string> connections;
};

/// The ports of the running server (JACK_DEFAULT_SERVER) whose full names match the regular expression
/// pattern; empty when no server answers.
JackPorts jackPorts(const std::string& pattern);
/// jackPorts(pattern) once it shows at least the given number of connections, or when timeoutMs have
/// passed; JACK shows a new connection only from its next process cycle on.
JackPorts jackPortsOnceConnected(const std::string& pattern, std::size_t connections, int timeoutMs);

}  // namespace keyvora::test
