// The sensor page: name and location, Assign and its write, the checks, the bookmark.
#include "settings_fixture.h"

#include "core/text_escape.h"

#include <QSettings>

namespace {

// Adds two helpers to the shared fixture: a fill step for the page and a reader for the name that
// the state's record holds.
class SensorPageFixture : public SettingsFixture {
protected:
    // Loads the page from the records the base fixture packed, then shows it so key events reach
    // its edits. Every test calls this before it touches the page.
    void Fill() {
        page().FillFromSensorGlobals();
        page().show();
    }
    // Decodes the identity name held in the record. The tests compare it with the edit to tell an
    // assigned name from one that was only typed.
    QString StoredName() {
        return QString::fromStdU16String(
            DecodeSensorText(state().m_SensorGlobalRecords.identity.SensorName.view()));
    }
};

// The version edit ignores keystrokes, so "99" leaves "8020". Right after the fill, the tree root
// joins name and bracketed location with a space.
TEST_F(SensorPageFixture, ShowsTheDecodedRecord) {
    Fill();
    EXPECT_EQ(page().nameEdit()->text(), "Line 4");
    EXPECT_EQ(page().locationEdit()->text(), "Hall B");
    EXPECT_EQ(page().versionEdit()->text(), "8020");
    EXPECT_EQ(state().m_strTreeRootText, u"Line 4 [Hall B]");
    QTest::keyClicks(page().versionEdit(), "99");
    EXPECT_EQ(page().versionEdit()->text(), "8020");
    SaveScreenshot(page(), "sensor_page");
}

TEST_F(SensorPageFixture, ForbiddenCharactersAndNameChecks) {
    Fill();
    // A positive message is a string id shown through Text(). A negative one is an error code
    // shown through ErrorText(). Zero means the Assign goes out.
    struct Case {
        const char* name;
        const char* location;
        int message;  // a string id, or an error code
    } cases[] = {{"a@b", "x", 6039},      {"ab", "x\\y", 6039},  {"", "x", -19011}, {" lead", "x", -19013},
                 {"trail ", "x", -19012}, {"COM1", "x", -19014}, {"fine", "", 0}};
    // The prompt, the posted list and the busy flag are reset in each round, so every check counts
    // only this case. A passing case sets busy until its reply.
    for (const Case& c : cases) {
        prompt.clear();
        posted.clear();
        state().m_bBusy = 0;
        page().nameEdit()->setText(c.name);
        page().locationEdit()->setText(c.location);
        page().OnAssign();
        if (c.message == 0) {
            EXPECT_TRUE(Messages().isEmpty()) << c.name;
            EXPECT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 1) << c.name;
            // A good reply stores the name, so "fine" becomes the stored name that the final check
            // reads.
            page().OnWriteReply(0);
        } else {
            ASSERT_EQ(Messages().size(), 1) << c.name;
            EXPECT_TRUE(Messages()[0].contains(c.message > 0 ? Text(c.message) : ErrorText(c.message)))
                << c.name;
            EXPECT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 0) << c.name;
            // An emptied name gets the stored one back.
            if (*c.name == '\0') {
                EXPECT_EQ(page().nameEdit()->text(), StoredName());
            }
        }
    }
    // The empty name got the stored one back.
    EXPECT_EQ(StoredName(), "fine");
}

TEST_F(SensorPageFixture, AssignStoresOnlyAfterTheWrite) {
    Fill();
    page().nameEdit()->setText("Line 5");
    page().locationEdit()->setText("Hall C");
    page().OnAssign();
    ASSERT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 1);
    EXPECT_EQ(StoredName(), "Line 4");
    EXPECT_EQ(QString::fromStdU16String(DecodeSensorText(state().m_SensorGlobals[0].stringValue)), "Line 5");
    // Busy: a second Assign sends nothing.
    page().OnAssign();
    EXPECT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 1);
    // A failed reply (-11002) puts the outgoing list item back to the stored name as well.
    page().OnWriteReply(-11002);
    EXPECT_EQ(StoredName(), "Line 4");
    EXPECT_EQ(QString::fromStdU16String(DecodeSensorText(state().m_SensorGlobals[0].stringValue)), "Line 4");
    // The refused name is not assigned: no bookmark of it.
    state().m_bBusy = 0;
    prompt.clear();
    page().OnSaveBookmark();
    EXPECT_EQ(Messages(), QStringList{Text(6073)});
    page().OnAssign();
    page().OnWriteReply(0);
    state().m_bBusy = 0;
    EXPECT_EQ(StoredName(), "Line 5");
    EXPECT_EQ(state().m_strTreeRootText, u"Line 5[Hall C]");
}

// Button 1030 posts the read only when not busy, and posting it sets busy.
TEST_F(SensorPageFixture, GlobalSettingsReadsFirst) {
    Fill();
    state().m_bBusy = 1;
    control<QPushButton>(page(), 1030)->click();
    EXPECT_EQ(Posted(CMD_GET_SENSOR_GLOBALS), 0);
    state().m_bBusy = 0;
    control<QPushButton>(page(), 1030)->click();
    EXPECT_EQ(Posted(CMD_GET_SENSOR_GLOBALS), 1);
    EXPECT_EQ(state().m_bBusy, 1);
}

TEST_F(SensorPageFixture, HelpOpensTheSensorPagesTopic) {
    // The URL opener is swapped before the page is filled and shown, so the click's topic is
    // caught.
    WatchHelp();
    Fill();
    control<QPushButton>(page(), 1036)->click();
    // The expected topic number comes from resource definition 407.
    EXPECT_EQ(helpTopic, window->resources().definition(407).toInt());
}

TEST_F(SensorPageFixture, DhcpBookmarkTakesTheAdapterThatFindsTheMac) {
    state().m_SensorGlobalRecords.network.SensorDHCPactive = 1;
    // The record is repacked so the list carries the DHCP flag before the fill reads it.
    ASSERT_EQ(PackGlobalRecords(state()), 0);
    Fill();
    std::vector<QString> asked;
    page().setAdapters([] {
        return std::vector<LocalAdapter>{{"127.0.0.1", "255.0.0.0"}, {"127.0.7.1", "255.255.255.0"}};
    });
    // The stub notes each adapter it is asked about. It returns 99 with an address and mask only
    // for the expected MAC on the second adapter, and returns 100 otherwise.
    page().setMacLookup([&asked](const QString& mac, const LocalAdapter& a, QString& ip, QString& mask) {
        asked.push_back(a.address);
        if (mac != "00:0A:3C:00:00:07" || a.address != "127.0.7.1") return 100;
        ip = "127.0.7.9";
        mask = "255.255.255.0";
        return 99;
    });
    page().OnSaveBookmark();
    // Both adapters were asked, and the second one found the MAC. Its address, not the stored one,
    // goes into the bookmark.
    EXPECT_EQ(asked.size(), 2u);
    // The bookmark is written under Connections/<sensor name> in the INI settings file.
    QSettings s(lib.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(s.value("Connections/Line 4/IPAddress").toString(), "127.0.7.9");
    EXPECT_EQ(s.value("Connections/Line 4/DHCP").toString(), "ON");
    EXPECT_EQ(s.value("Connections/Line 4/MACAddress").toString(), "00:0A:3C:00:00:07");
    EXPECT_EQ(s.value("Connections/Line 4/XMLPort").toString(), "8080");
    // Found nowhere: the stored address and mask.
    page().setMacLookup([](const QString&, const LocalAdapter&, QString&, QString&) { return 100; });
    // A Yes is queued for the prompt. The bookmark then holds the record's stored address,
    // 172.20.1.9.
    prompt.queueAnswer(QMessageBox::Yes);
    page().OnSaveBookmark();
    QSettings again(lib.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(again.value("Connections/Line 4/IPAddress").toString(), "172.20.1.9");
}

}  // namespace
