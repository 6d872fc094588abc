/*
 * Looks up the IP address and mask for a MAC address through the configuration manager, returning
 * its status and showing a wait cursor while it runs.
 */
#include "connection/mac_lookup.h"

#include <QApplication>
#include <QCursor>

#include "core/config_mngt.h"

int LookUpByMac(const QString& mac, const QString& ip, const QString& mask, QString& outIp,
                QString& outMask) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::u16string foundIp, foundMask;
    const int result = CConfigMngt::MAC2IP(mac.toStdU16String(), ip.toStdU16String(), mask.toStdU16String(),
                                           foundIp, foundMask);
    QApplication::restoreOverrideCursor();
    // Both outputs are overwritten even when the lookup fails, taking whatever it left in the
    // locals, which start empty.
    outIp = QString::fromStdU16String(foundIp);
    outMask = QString::fromStdU16String(foundMask);
    return result;
}
