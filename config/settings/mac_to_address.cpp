/*
 * Lists the PC's IPv4 adapters that are up and asks the discovery library, adapter by adapter,
 * where a MAC address lives. FindByMac takes the lookup as a function, so MAC2IPA or any other
 * lookup can be plugged in. It stops at the first adapter that reports found, and codes 99 and 100
 * carry that answer between the two.
 */
#include "settings/mac_to_address.h"

#include <QNetworkInterface>

#include "core/config_mngt.h"

namespace {
constexpr int kFound = 99;
constexpr int kNotFound = 100;
}  // namespace

std::vector<LocalAdapter> LocalAdapters() {
    std::vector<LocalAdapter> out;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        // Down adapters are skipped. An up adapter gives one entry per IPv4 address, so the same
        // adapter can appear more than once.
        if (!(i.flags() & QNetworkInterface::IsUp)) continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                out.push_back({e.ip().toString(), e.netmask().toString()});
    }
    return out;
}

int MAC2IPA(const QString& mac, const LocalAdapter& adapter, QString& ip, QString& mask) {
    const std::u16string upper = mac.toUpper().toStdU16String();
    std::u16string outIp, outMask;
    int status = CConfigMngt::MAC2IP(upper, adapter.address.toStdU16String(), adapter.mask.toStdU16String(),
                                     outIp, outMask);
    // Only "not found" is asked again; any other code is returned after the first query.
    if (status == kNotFound)
        status = CConfigMngt::MAC2IP(upper, adapter.address.toStdU16String(), adapter.mask.toStdU16String(),
                                     outIp, outMask);
    // The outputs are written only on found; otherwise the caller's strings keep what they held.
    if (status == kFound) {
        ip = QString::fromStdU16String(outIp);
        mask = QString::fromStdU16String(outMask);
    }
    return status;
}

bool FindByMac(const QString& mac, const std::vector<LocalAdapter>& adapters, const MacLookup& lookup,
               QString& ip, QString& mask) {
    for (const LocalAdapter& a : adapters) {
        // Fresh strings per adapter keep whatever a lookup writes without finding from reaching
        // the caller's outputs.
        QString foundIp, foundMask;
        if (lookup(mac, a, foundIp, foundMask) == kFound) {
            ip = foundIp;
            mask = foundMask;
            return true;
        }
    }
    return false;
}
