/*
 * Reads and writes the program's settings tree through CReg: the root and the "\Common",
 * "\Connections", "\Graphics" and "\ReferenceCode" keys. Each read opens one key, reads its values
 * and closes it. Each write goes through WriteKey, which retries once after making the tree anew.
 * Each saved connection has its own key below "\Connections", named by an escaped form of its
 * name, and the methods that add or remove connections refresh the cached key list and count.
 * LoadSettings runs at start-up: it fills every missing value with a default and writes the result
 * back, recording failures instead of stopping.
 */
#include "settings/quorren_reg.h"

#include <algorithm>
#include <iterator>

namespace {
const QString kCommon = QStringLiteral("\\Common");
const QString kConnections = QStringLiteral("\\Connections");
const QString kGraphics = QStringLiteral("\\Graphics");
const QString kReferenceCodes = QStringLiteral("\\ReferenceCode");
constexpr int kMaxReferenceCodes = 15;

// A connection's name as the key below "\Connections": the settings file
// takes "/" and "\" as key separators, so they (and "%", which marks the
// escape) are stored as %2F, %5C and %25. Every other character is the
// settings file's own to store.
struct NameEscape {
    QChar character;
    const char* escape;
};
constexpr NameEscape kNameEscapes[] = {{QChar(u'%'), "%25"}, {QChar(u'/'), "%2F"}, {QChar(u'\\'), "%5C"}};

// Example: "Hall 2/East" becomes "Hall 2%2FEast" and "50%" becomes "50%25"; escaping "%" itself
// keeps a name that already holds "%2F" from decoding to a slash.
QString KeyOfName(const QString& name) {
    QString key;
    for (QChar c : name) {
        const auto* e = std::find_if(std::begin(kNameEscapes), std::end(kNameEscapes),
                                     [c](const NameEscape& n) { return n.character == c; });
        if (e != std::end(kNameEscapes))
            key += QLatin1String(e->escape);
        else
            key += c;
    }
    return key;
}

QString NameOfKey(const QString& key) {
    QString name;
    for (qsizetype i = 0; i < key.size(); ++i) {
        // The three characters from i are compared in upper case, so "%2f" decodes like "%2F".
        // Near the end, mid gives fewer than three characters and never matches, and an escape
        // outside the table, such as "%41", stays as written.
        const QString three = key.mid(i, 3).toUpper();
        const auto* e = std::find_if(std::begin(kNameEscapes), std::end(kNameEscapes),
                                     [&](const NameEscape& n) { return three == QLatin1String(n.escape); });
        if (e == std::end(kNameEscapes)) {
            name += key[i];
            continue;
        }
        name += e->character;
        i += 2;
    }
    return name;
}

QString ConnectionKey(const QString& name) {
    return kConnections + '\\' + KeyOfName(name);
}
}  // namespace

void CQuorrenReg::BuildBasePath(const Texts& definition) {
    setBasePath(QStringLiteral("%1 %2").arg(definition(352), definition(351)));
}

int CQuorrenReg::CreateKeys() {
    // The root, which is the empty path, comes first, then the four groups; the first key that
    // cannot be made ends the loop with 0.
    for (const QString& key : {QString(), kCommon, kConnections, kGraphics, kReferenceCodes})
        if (!Create(key)) return 0;
    Close();
    return 1;
}

int CQuorrenReg::WriteKey(const QString& keyPath, const std::function<bool()>& write) {
    // The first attempt writes into the tree as it is; only when that fails is the tree made anew
    // and the write tried once more. Each attempt closes the key whatever its outcome.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1 && !CreateKeys()) return -1;
        const bool ok = Create(keyPath) && Batch(write);
        Close();
        if (ok) return 0;
    }
    return -1;
}

int CQuorrenReg::ReadCommon(Common& out) {
    if (!Open(kCommon)) return -1;
    int result = 0;
    if (!GetDword("CommTimeout", out.commTimeout) || !GetString("CurrentVersion", out.version) ||
        !GetString("InstallationDate", out.installationDate) || !GetDword("VideoTimeout", out.videoTimeout))
        result = -1;
    Close();
    return result;
}

int CQuorrenReg::WriteCommon(const Common& in) {
    return WriteKey(kCommon, [&] {
        // Every value is tried even after one failed.
        const int a = SetDword("CommTimeout", in.commTimeout);
        const int b = SetString("CurrentVersion", in.version);
        const int c = SetString("InstallationDate", in.installationDate);
        const int d = SetDword("VideoTimeout", in.videoTimeout);
        return a && b && c && d;
    });
}

int CQuorrenReg::ReadLastConnection(QString& name) {
    name.clear();
    // Always returns 0: a missing key or value leaves the name empty, which LoadSettings takes as
    // no remembered connection.
    if (Open(kCommon)) GetString("LastConnection", name);
    Close();
    return 0;
}

int CQuorrenReg::WriteLastConnection(const QString& name) {
    return WriteKey(kCommon, [&] { return SetString("LastConnection", name) != 0; });
}

int CQuorrenReg::ReadUserLanguage(const Texts& definition, QString& id) {
    id.clear();
    BuildBasePath(definition);
    // Uses Create rather than Open, so "\Common" exists after this read; the base path is set
    // first so that the key lands under it.
    if (Create(kCommon)) GetString("UserLanguage", id);
    Close();
    return 0;
}

int CQuorrenReg::WriteUserLanguage(const QString& id) {
    return WriteKey(kCommon, [&] { return SetString("UserLanguage", id) != 0; });
}

int CQuorrenReg::ReadGraphics(QString& region, QString& pass, QString& fail, QString& other) {
    // When the group is missing only region is cleared, and pass, fail and other keep what the
    // caller gave; the && chain stops at the first missing value.
    if (!Open(kGraphics)) {
        region.clear();
        return -1;
    }
    const bool ok = GetString("ColRegion", region) && GetString("ColPassMsg", pass) &&
                    GetString("ColFailMsg", fail) && GetString("ColOtherMsg", other);
    Close();
    return ok ? 0 : -1;
}

int CQuorrenReg::WriteGraphics(const QString& region, const QString& pass, const QString& fail,
                               const QString& other) {
    return WriteKey(kGraphics, [&] {
        const int a = SetString("ColRegion", region);
        const int b = SetString("ColPassMsg", pass);
        const int c = SetString("ColFailMsg", fail);
        const int d = SetString("ColOtherMsg", other);
        return a && b && c && d;
    });
}

int CQuorrenReg::ReadReferenceCodes(QStringList& codes) {
    if (!Open(kReferenceCodes)) return -1;
    int result = 0;
    // Codes are appended to what the list already holds. Reading stops at the first missing slot
    // with -1, so three stored codes give those three codes and -1.
    for (int i = 0; i < kMaxReferenceCodes; ++i) {
        QString code;
        if (!GetString(QStringLiteral("ReferenceCode%1").arg(i), code)) {
            result = -1;
            break;
        }
        codes.append(code);
    }
    Close();
    return result;
}

int CQuorrenReg::WriteReferenceCodes(const QStringList& codes) {
    // The whole group is rewritten, so a code deleted from the list stays deleted.
    return WriteKey(kReferenceCodes, [&] {
        DeleteKey(kReferenceCodes);
        bool ok = true;
        int slot = 0;
        for (const QString& code : codes) {
            // Empty entries take no slot, and a sixteenth non-empty code is dropped: {"A", "",
            // "B"} is stored as ReferenceCode0 = A and ReferenceCode1 = B.
            if (code.isEmpty()) continue;
            if (slot == kMaxReferenceCodes) break;
            ok = SetString(QStringLiteral("ReferenceCode%1").arg(slot++), code) && ok;
        }
        return ok;
    });
}

int CQuorrenReg::ReadConnection(const QString& keyPath, SavedConnection& out) {
    if (!Open(keyPath)) return -1;
    QString* fields[] = {&out.dhcp,        &out.ipAddress, &out.location, &out.macAddress,
                         &out.networkMask, &out.videoPort, &out.xmlPort};
    const char* names[] = {"DHCP",        "IPAddress", "Location", "MACAddress",
                           "NetworkMask", "VideoPort", "XMLPort"};
    int result = 0;
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (!GetString(names[i], *fields[i])) {
            result = -1;
            break;
        }
    Close();
    // The name comes from the key's last part, decoded, even when a value was missing; a path
    // without a backslash gives slash -1 and is used whole.
    const int slash = int(keyPath.lastIndexOf('\\'));
    out.name = NameOfKey(keyPath.mid(slash + 1));
    return result;
}

int CQuorrenReg::WriteConnectionValues(const SavedConnection& c) {
    return WriteKey(ConnectionKey(c.name), [&] {
        // Every SetString runs before any result is checked, so one failed value does not stop the
        // later ones from being written.
        const int values[] = {SetString("DHCP", c.dhcp),
                              SetString("IPAddress", c.ipAddress),
                              SetString("Location", c.location),
                              SetString("MACAddress", c.macAddress),
                              SetString("NetworkMask", c.networkMask),
                              SetString("VideoPort", c.videoPort),
                              SetString("XMLPort", c.xmlPort)};
        for (int v : values)
            if (!v) return false;
        return true;
    });
}

int CQuorrenReg::StoreConnection(const SavedConnection& c) {
    // LastConnection is pointed at the name only after all the connection's values were written.
    if (WriteConnectionValues(c) != 0) return -1;
    return WriteLastConnection(c.name);
}

int CQuorrenReg::ReplaceConnection(const SavedConnection& c) {
    QString found;
    if (FindConnection(c, found) != 1) return 0;
    return ReplaceConnection(found, c);
}

int CQuorrenReg::ReplaceConnection(const QString& foundName, const SavedConnection& c) {
    // Exactly the entry the search named goes; no other one with a similar address.
    DeleteKey(ConnectionKey(foundName));
    const int result = StoreConnection(c);
    // The cached key list and count are refreshed, because the old key may be gone and a new one
    // may exist under a changed name.
    EnumSubkeys(kConnections, connectionCount_, connectionKeys_);
    return result;
}

int CQuorrenReg::FindConnection(const SavedConnection& c, QString& name) {
    EnumSubkeys(kConnections, connectionCount_, connectionKeys_);
    // An empty address or "-" counts as not given.
    auto given = [](const QString& t) { return !t.isEmpty() && t != QStringLiteral("-"); };
    for (const QString& key : connectionKeys_) {
        SavedConnection stored;
        ReadConnection(key, stored);
        bool same = stored.name == c.name;
        // A name match always counts. When an IP address is given, addresses are compared after
        // NormaliseAddress; only when no IP address is given does the MAC address decide. The
        // first matching key wins.
        if (given(c.ipAddress))
            same = same || NormaliseAddress(stored.ipAddress) == NormaliseAddress(c.ipAddress);
        else if (given(c.macAddress))
            // Two sensors without a known address are told apart by their MAC addresses.
            same = same || (!given(stored.ipAddress) &&
                            stored.macAddress.compare(c.macAddress, Qt::CaseInsensitive) == 0);
        if (same) {
            // Returns the stored name, decoded from its key, which may differ from c.name when the
            // address matched.
            name = stored.name;
            return 1;
        }
    }
    return 0;
}

int CQuorrenReg::CountConnections() {
    EnumSubkeys(kConnections, connectionCount_, connectionKeys_);
    return connectionCount_;
}

int CQuorrenReg::DeleteConnection(const QString& name) {
    const int result = DeleteKey(ConnectionKey(name)) ? 0 : -1;
    // The list is enumerated again whether or not the delete succeeded.
    EnumSubkeys(kConnections, connectionCount_, connectionKeys_);
    return result;
}

SavedConnection CQuorrenReg::DefaultConnection(const Texts& definition, const Texts& language) const {
    SavedConnection c;
    c.name = language(1040);
    c.location = language(1041);
    c.ipAddress = definition(150);
    c.networkMask = definition(151);
    c.dhcp = definition(152);
    c.xmlPort = definition(153);
    c.videoPort = definition(154);
    c.macAddress = definition(155);
    return c;
}

void CQuorrenReg::LoadColours(Loaded& out) {
    const QString defaults[] = {
        QString::number(GraphicsColours::kDefaultRegion), QString::number(GraphicsColours::kDefaultPass),
        QString::number(GraphicsColours::kDefaultFail), QString::number(GraphicsColours::kDefaultOther)};
    QString values[4];
    // A failed read resets all four, as one missing value may mean a damaged group.
    if (ReadGraphics(values[0], values[1], values[2], values[3]) != 0)
        for (auto& v : values) v.clear();
    std::uint32_t numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // Each value that is not an unsigned number takes its own default: a stored "abc" or "-1"
        // for the region becomes kDefaultRegion, while the other three keep their values.
        numbers[i] = values[i].toUInt(&ok);
        if (!ok) {
            values[i] = defaults[i];
            numbers[i] = defaults[i].toUInt();
        }
    }
    // The four values are written back every time, so defaults chosen here are stored for the next
    // start.
    if (WriteGraphics(values[0], values[1], values[2], values[3]) != 0) out.writeFailed = true;
    out.colours.regionColour = numbers[0];
    out.colours.passColour = numbers[1];
    out.colours.failColour = numbers[2];
    out.colours.otherColour = numbers[3];
}

CQuorrenReg::Loaded CQuorrenReg::LoadSettings(const Texts& definition, const Texts& language, QDate today) {
    Loaded out;
    BuildBasePath(definition);
    const bool created = Create(QString()) && Create(kCommon);
    Close();
    // The file's first use has read it, and repaired it when it was damaged.
    out.damage = damage();
    // When the root or "\Common" cannot be made, the load stops after the colours, which fall back
    // to defaults for any value that cannot be read.
    if (!created) {
        out.writeFailed = true;
        LoadColours(out);
        return out;
    }
    auto note = [&](int result) {
        if (result != 0) out.writeFailed = true;
    };

    QString last;
    ReadLastConnection(last);
    // A missing LastConnection is stored empty, so the value exists from then on.
    if (last.isEmpty()) note(WriteLastConnection(QString()));

    Common common;
    ReadCommon(common);
    // Zero stands for missing: the timeouts default to 7000 and 50000, and the version joins
    // definitions 351 and 353 with a dot.
    if (common.commTimeout == 0) common.commTimeout = 7000;
    if (common.version.isEmpty()) common.version = definition(351) + '.' + definition(353);
    if (common.installationDate.isEmpty()) {
        const QDate d = today.isValid() ? today : QDate();
        // The date reads day.month.year without leading zeros, with the year right-aligned in four
        // characters; an invalid date gives "0.0.   0".
        common.installationDate = QStringLiteral("%1.%2.%3")
                                      .arg(d.isValid() ? d.day() : 0)
                                      .arg(d.isValid() ? d.month() : 0)
                                      .arg(d.isValid() ? d.year() : 0, 4);
    }
    if (common.videoTimeout == 0) common.videoTimeout = 50000;
    note(WriteCommon(common));

    QString languageId;
    if (Open(kCommon)) GetString("UserLanguage", languageId);
    Close();
    if (languageId.isEmpty()) note(WriteUserLanguage(QStringLiteral("9")));

    EnumSubkeys(kConnections, connectionCount_, connectionKeys_);
    const QString key = ConnectionKey(last);
    // With no remembered connection, or one whose key is gone, a default connection is stored only
    // when no connection is saved at all. StoreConnection also makes it LastConnection, but
    // out.lastConnection stays empty for this load.
    if (last.isEmpty() || !exists(key)) {
        if (connectionCount_ == 0) {
            note(StoreConnection(DefaultConnection(definition, language)));
            EnumSubkeys(kConnections, connectionCount_, connectionKeys_);
        }
    } else {
        SavedConnection saved;
        ReadConnection(key, saved);
        // A connection that cannot connect as stored (a DHCP sensor saved from
        // the scan has no address) is kept; it is only not preselected.
        if (CanConnect(saved)) {
            out.current.name = last;
            // A sensor saved with DHCP "ON" shows "DHCP" as its address instead of the stored IP
            // address.
            out.current.address =
                saved.dhcp == QStringLiteral("ON") ? QStringLiteral("DHCP") : saved.ipAddress;
            out.current.xmlPort = saved.xmlPort;
            out.current.networkMask = saved.networkMask;
            out.current.dhcp = saved.dhcp;
            out.current.macAddress = saved.macAddress;
            out.current.videoPort = saved.videoPort;
            out.lastConnection = last;
        }
    }
    LoadColours(out);
    // The result is not checked, so fewer than 15 stored codes still fill the list.
    ReadReferenceCodes(out.referenceCodes);
    return out;
}
