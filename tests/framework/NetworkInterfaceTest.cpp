// The machine's interfaces are read straight from the system; Qt's network
// module, which the program itself does not load, is the yardstick.
#include "platform/framework/NetworkInterface.h"

#include <QNetworkInterface>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gives the interface's first IPv4 entry, in the order Qt lists its addresses, or nothing when it
// has only IPv6 addresses or none at all. The test compares against that one entry.
std::optional<QNetworkAddressEntry> FirstIPv4(const QNetworkInterface& iface)
{
    for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry;
    }
    return std::nullopt;
}

// An interface counts as preferred only when it is up, running, not loopback and holds an IPv4
// address.
bool Preferred(const QNetworkInterface& iface)
{
    const auto flags = iface.flags();
    return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
           !flags.testFlag(QNetworkInterface::IsLoopBack) && FirstIPv4(iface).has_value();
}

TEST(NetworkInterface, EveryInterfaceMatchesWhatQtSeesInTheSameOrder)
{
    QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    ASSERT_FALSE(all.isEmpty()) << "no interface at all, not even loopback";
    // stable_partition moves the preferred interfaces to the front and keeps Qt's order inside
    // each group. Index n is then the order fw::GetNetworkInterface is expected to follow, e.g.
    // [lo, en0 (up, IPv4), en1 (down)] becomes [en0, lo, en1].
    std::stable_partition(all.begin(), all.end(), Preferred);
    for (int n = 0; n < all.size(); ++n) {
        SCOPED_TRACE(all.at(n).name().toStdString());
        const auto ours = fw::GetNetworkInterface(n);
        ASSERT_TRUE(ours.has_value());
        const auto ip = FirstIPv4(all.at(n));
        // An interface with no IPv4 entry must report an empty address and an empty mask.
        EXPECT_EQ(ours->IPAddress, ip ? ip->ip().toString() : QString());
        EXPECT_EQ(ours->SubnetMask, ip ? ip->netmask().toString() : QString());
        EXPECT_EQ(ours->MACAddress, all.at(n).hardwareAddress());
    }
    // One past the last index and a negative index must both give no value.
    EXPECT_FALSE(fw::GetNetworkInterface(int(all.size())).has_value());
    EXPECT_FALSE(fw::GetNetworkInterface(-1).has_value());
}

} // namespace
