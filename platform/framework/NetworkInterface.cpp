#include "platform/framework/NetworkInterface.h"

#include <QNetworkInterface>

#include <algorithm>

namespace fw {

namespace {
std::optional<QNetworkAddressEntry> FirstIPv4(const QNetworkInterface& iface)
{
    for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry;
    }
    return std::nullopt;
}

bool IsPreferred(const QNetworkInterface& iface)
{
    const auto flags = iface.flags();
    return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
           !flags.testFlag(QNetworkInterface::IsLoopBack) && FirstIPv4(iface).has_value();
}
} // namespace

std::optional<NetworkInterface> GetNetworkInterface(int n)
{
    QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    std::stable_partition(all.begin(), all.end(), IsPreferred);
    if (n < 0 || n >= all.size())
        return std::nullopt;
    const QNetworkInterface& iface = all.at(n);
    NetworkInterface result;
    result.MACAddress = iface.hardwareAddress();
    if (const auto entry = FirstIPv4(iface)) {
        result.IPAddress = entry->ip().toString();
        result.SubnetMask = entry->netmask().toString();
    }
    return result;
}

} // namespace fw
