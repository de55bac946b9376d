/*
 * Reads the machine's interfaces from getifaddrs and merges the several entries listed under one
 * name (link layer, IPv4 and others) into one record per name. The records are sorted by system
 * index, and GetNetworkInterface then moves the preferred ones to the front before it picks the
 * n-th. Only the first IPv4 address and its mask are kept for each interface.
 */
#include "platform/framework/NetworkInterface.h"

#include <QByteArray>

#include <algorithm>
#include <map>
#include <vector>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

namespace fw {

namespace {
// One interface as the system lists it; read straight from getifaddrs, so
// the program does not load a network library for the three strings the
// About box shows.
struct Interface {
    unsigned index = 0;
    unsigned flags = 0;
    QString ip;
    QString mask;
    QString mac;
    bool hasIPv4 = false;
};

QString IPv4Text(const sockaddr* address)
{
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
        return {};
    return QString::fromLatin1(text);
}

// "AA:BB:CC:DD:EE:FF"
QString HardwareText(const sockaddr* address)
{
    const auto* link = reinterpret_cast<const sockaddr_ll*>(address);
    // The length is capped at the size of sll_addr; a length of zero gives an empty string.
    const int length = std::min<int>(link->sll_halen, int(sizeof link->sll_addr));
    if (length <= 0)
        return {};
    // toHex(':') separates the bytes with colons, and toUpper makes the hex digits upper case.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(link->sll_addr), length).toHex(':').toUpper());
}

std::vector<Interface> Interfaces()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    std::map<QString, Interface> byName;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name)
            continue;
        // Entries with the same name share one record, which the map creates the first time that
        // name is seen.
        Interface& iface = byName[QString::fromLocal8Bit(a->ifa_name)];
        // if_nametoindex returns 0 on failure, so a failed lookup is tried again on that name's
        // next entry.
        if (iface.index == 0)
            iface.index = if_nametoindex(a->ifa_name);
        // The flags come from the last entry listed under the name.
        iface.flags = a->ifa_flags;
        // An entry without an address still creates the record and sets its flags.
        if (!a->ifa_addr)
            continue;
        if (a->ifa_addr->sa_family == AF_PACKET) {
            iface.mac = HardwareText(a->ifa_addr);
        } else if (a->ifa_addr->sa_family == AF_INET && !iface.hasIPv4) {
            iface.hasIPv4 = true;
            iface.ip = IPv4Text(a->ifa_addr);
            if (a->ifa_netmask)
                iface.mask = IPv4Text(a->ifa_netmask);
        }
    }
    freeifaddrs(list);
    std::vector<Interface> result;
    // The map yields the records in name order, and the stable sort keeps that order among records
    // with equal indices.
    for (auto& [name, iface] : byName)
        result.push_back(std::move(iface));
    // The system's order: by interface index.
    std::stable_sort(result.begin(), result.end(),
                     [](const Interface& a, const Interface& b) { return a.index < b.index; });
    return result;
}

bool IsPreferred(const Interface& iface)
{
    // Example: lo (index 1, loopback), eth0 (index 2, up, running, with IPv4) and wlan0 (index 3,
    // down) give the order eth0, lo, wlan0.
    return (iface.flags & IFF_UP) && (iface.flags & IFF_RUNNING) && !(iface.flags & IFF_LOOPBACK) && iface.hasIPv4;
}
} // namespace

std::optional<NetworkInterface> GetNetworkInterface(int n)
{
    std::vector<Interface> all = Interfaces();
    // The stable partition keeps index order inside both groups. With the example above, n = 0
    // gives eth0 and n = 3 gives nullopt.
    std::stable_partition(all.begin(), all.end(), IsPreferred);
    if (n < 0 || n >= int(all.size()))
        return std::nullopt;
    const Interface& iface = all[size_t(n)];
    NetworkInterface result;
    result.MACAddress = iface.mac;
    result.IPAddress = iface.ip;
    result.SubnetMask = iface.mask;
    return result;
}

} // namespace fw
