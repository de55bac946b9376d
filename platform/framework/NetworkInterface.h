#pragma once
#include <QString>
#include <optional>

namespace fw {

struct NetworkInterface {
    QString IPAddress;
    QString MACAddress;
    QString SubnetMask;
};

// Interface n of the machine. Interface 0 is the first interface that is up,
// not a loopback and has an IPv4 address; after those come the others in the
// system's order. nullopt when there is no such interface.
std::optional<NetworkInterface> GetNetworkInterface(int n);

} // namespace fw
