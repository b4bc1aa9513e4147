// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/JackPorts.h"

#include <jack/jack.h>

#include <chrono>
#include <thread>

namespace keyvora::test {

JackPorts jackPorts(const std::string& pattern) {
    JackPorts found;
    jack_client_t* client = jack_client_open("Keyvora port check", JackNoStartServer, nullptr);
    if (client == nullptr) return found;
    if (const char** ports = jack_get_ports(client, pattern.c_str(), nullptr, 0)) {
        for (const char** name = ports; *name != nullptr; ++name) {
            found.names.emplace_back(*name);
            if (const char** peers =
                    jack_port_get_all_connections(client, jack_port_by_name(client, *name))) {
                for (const char** peer = peers; *peer != nullptr; ++peer)
                    found.connections.emplace_back(*peer);
                jack_free(static_cast<void*>(peers));
            }
        }
        jack_free(static_cast<void*>(ports));
    }
    jack_client_close(client);
    return found;
}

JackPorts jackPortsOnceConnected(const std::string& pattern, std::size_t connections, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    JackPorts found = jackPorts(pattern);
    while (found.connections.size() < connections && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        found = jackPorts(pattern);
    }
    return found;
}

}  // namespace keyvora::test
