// The page, archive, report and language exports against the simulated
// sensor: what they write from its configurations and stored readings.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive_entries.h"
#include "dravik/dravik.h"
#include "dravik/results.h"
#include "file_helpers.h"
#include "file_size_limit.h"
#include "readings_fixture.h"
#include "rendered_page.h"
#include "result_lock.h"
#include "sim/parameter_methods.h"
#include "sim/parameter_store.h"
#include "temp_dir.h"
#include "utf16_text.h"

namespace {

namespace fs = std::filesystem;
using vt::test::readFile;
using vt::test::RenderedPage;
using Texts = std::vector<std::string>;

// Two configurations, two stored readings and a temporary folder for every export test.
class ResultFileExports : public vt::test::ReadingsFixture {
protected:
    void SetUp() override {
        // The parameter methods are added to the server before the base SetUp runs.
        vt::sim::addParameterMethods(server, model, store);
        ReadingsFixture::SetUp();
        // Two configurations in group A, the second active; one reading
        // that found its code and one that found none.
        ASSERT_EQ(model.createConfig({0, "Alpha", 0}), vt::sim::kSimOk);
        ASSERT_EQ(model.closeAndSave(), vt::sim::kSimOk);
        ASSERT_EQ(model.createConfig({1, "Beta & <B>", 0}), vt::sim::kSimOk);
        ASSERT_EQ(model.closeAndSave(), vt::sim::kSimOk);
        ASSERT_EQ(model.activateConfig({1, "Beta & <B>", 0}), vt::sim::kSimOk);
        model.setState(2);
        ASSERT_TRUE(readings.takeReading());
        model.access([](vt::sim::SensorData& d) { d.nextReadingGood = false; });
        ASSERT_TRUE(readings.takeReading());
        ASSERT_EQ(connect(), COMM_OK);
    }

    // Lists the stored results and turns each resultNumber into text, used for element ids and
    // archive names. It uses EXPECT because a function that returns a value cannot use ASSERT.
    Texts storedNumbers() {
        int count = 0;
        std::vector<ResultListEntry> list;
        EXPECT_EQ(GetLastResultsList(0, nullptr, &count, &list), COMM_OK);
        Texts numbers;
        for (const ResultListEntry& entry : list) numbers.push_back(std::to_string(entry.resultNumber));
        return numbers;
    }

    vt::sim::ParameterStore store;
    vt::test::TempDir dir;
};

TEST_F(ResultFileExports, ReportShowsTheSensorsConfigurationsAndReadings) {
    const Texts numbers = storedNumbers();
    ASSERT_EQ(numbers.size(), 2u);
    ASSERT_EQ(GenerateServiceReport(dir.path().c_str(), 0), COMM_OK);
    // The report locks and unlocks once per stored result, two each here, and leaves no lock
    // behind.
    EXPECT_EQ(counts().locks, 2);
    EXPECT_EQ(counts().unlocks, 2);
    EXPECT_FALSE(dravik::resultLocked());

    // Parsed with the network and error output turned off; a null document means Report.xml is not
    // well-formed XML, and the name "Beta & <B>" needs escaping.
    xmlDocPtr doc =
        xmlReadFile((dir.path() / "Report.xml").c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
    ASSERT_NE(doc, nullptr);
    xmlFreeDoc(doc);
    const RenderedPage page(dir.path());
    ASSERT_TRUE(page.ok());
    // The configuration names must come back as their literal text, so the page's escaping
    // round-trips.
    EXPECT_EQ(page.texts("//div[@id='AllConfigurations']//h3"), (Texts{"(01) Alpha", "(02) Beta & <B>"}));
    EXPECT_EQ(page.text("//div[@id='ActiveGroup']//td[@class='ActiveConfiguration']"), "(02) Beta & <B>");
    const auto statistics = model.snapshot();
    EXPECT_EQ(page.texts("//div[@id='Statistics']//td[@class='TotalReadings' or @class='GoodReadings']"),
              (Texts{std::to_string(statistics.totalReadings), std::to_string(statistics.goodReadings)}));

    Texts shown;
    for (const std::string& number : numbers) {
        const std::string result = "//div[@id='Result-" + number + "']";
        // Each result's section must show exactly one picture, and its file must start with the
        // bitmap signature "BM".
        const Texts pictures = page.texts(result + "//img/@src");
        ASSERT_EQ(pictures.size(), 1u) << result;
        EXPECT_EQ(readFile(dir.path() / pictures[0]).substr(0, 2), "BM") << pictures[0];
        for (const std::string& text : page.texts(result + "//td[@class='CodeContents']"))
            if (!text.empty()) shown.push_back(text);
    }
    // The good reading shows its code's text; the other's one record has none.
    ASSERT_EQ(shown.size(), 1u);
    // rfind at position 0 returning 0 is a starts-with check.
    EXPECT_EQ(shown[0].rfind("VT-READING-", 0), 0u) << shown[0];

    // The wide export writes the same report with a byte-order mark.
    ASSERT_EQ(GenerateServiceReportW(dravik::utf8ToUtf16(dir.path().string()).c_str(), 0), COMM_OK);
    // "\xFF\xFE" is the UTF-16 little-endian byte-order mark.
    EXPECT_EQ(readFile(dir.path() / "Report.xml").substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(counts().locks, counts().unlocks);
}

TEST_F(ResultFileExports, ArchiveHoldsAPageAndAPictureForEveryStoredResult) {
    const Texts numbers = storedNumbers();
    ASSERT_EQ(SaveAllResults(dir.path().c_str(), 0, 0), COMM_OK);
    EXPECT_EQ(counts().locks, counts().unlocks);
    std::vector<fs::path> archives;
    for (const auto& entry : fs::directory_iterator(dir.path())) archives.push_back(entry.path());
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(archives[0].extension(), ".gz");
    // Applying stem twice drops the archive's last two extensions, leaving the stamp that names
    // the folder inside it.
    const std::string stamp = archives[0].stem().stem().string();

    const auto entries = vt::test::readArchive(archives[0]);
    EXPECT_EQ(entries.size(), 2 * numbers.size());
    for (const std::string& n : numbers) {
        const std::string page = stamp + "/Result" + n + ".html";
        // The picture's name repeats the number: for result 5 it is "Result55.bmp", and the page
        // must name it in UTF-16LE bytes.
        const std::string picture = stamp + "/Result" + n + n + ".bmp";
        ASSERT_TRUE(entries.count(page)) << page;
        ASSERT_TRUE(entries.count(picture)) << picture;
        EXPECT_EQ(entries.at(picture).substr(0, 2), "BM");
        EXPECT_NE(entries.at(page).find(vt::test::utf16LeBytes("Result" + n + n + ".bmp")),
                  std::string::npos);
    }
}

TEST_F(ResultFileExports, CurrentResultPageAndItsPicture) {
    const fs::path page = dir.path() / "current.html";
    ASSERT_EQ(SaveCurrentResultW(dravik::utf8ToUtf16(page.string()).c_str(), 0, -1), COMM_OK);
    EXPECT_EQ(readFile(page).substr(0, 2), "\xFF\xFE");
    // The picture is named after the page's name with "-1" added.
    EXPECT_EQ(readFile(dir.path() / "current-1.bmp").substr(0, 2), "BM");

    // A folder that cannot be written: the page's error, an older page kept, the lock released.
    const fs::path older = dir.write("old.html", "older");
    {
        // Within this scope file size is capped at 1024 bytes, so writing the page fails with
        // COMM_FILE_ERROR; the older page keeps its content and the lock is still released.
        vt::test::FileSizeLimit limit(1024);
        EXPECT_EQ(SaveCurrentResult(older.c_str(), 0, -1), COMM_FILE_ERROR);
    }
    EXPECT_EQ(readFile(older), "older");
    EXPECT_EQ(counts().locks, counts().unlocks);
    // Argument checks: a null narrow path gives COMM_FAILED, a null wide path or a second argument
    // of -1 gives COMM_INVALID_ARGUMENT, and a missing folder gives COMM_NOT_A_FOLDER.
    EXPECT_EQ(SaveCurrentResult(nullptr, 0, -1), COMM_FAILED);
    EXPECT_EQ(SaveAllResultsW(nullptr, 0, 0), COMM_INVALID_ARGUMENT);
    EXPECT_EQ(SaveAllResultsW(u"x", -1, 0), COMM_INVALID_ARGUMENT);
    EXPECT_EQ(SaveAllResults((dir.path() / "missing").c_str(), 0, 0), COMM_NOT_A_FOLDER);
}

// All six exports, narrow and wide, must refuse with COMM_NOT_CONNECTED and leave the folder
// empty.
TEST_F(ResultFileExports, NothingIsWrittenWithoutAConnection) {
    Disconnect(nullptr);
    const std::string folder = dir.path().string();
    const std::u16string wide = dravik::utf8ToUtf16(folder);
    EXPECT_EQ(SaveCurrentResult((folder + "/p.html").c_str(), 0, -1), COMM_NOT_CONNECTED);
    EXPECT_EQ(SaveCurrentResultW(wide.c_str(), 0, -1), COMM_NOT_CONNECTED);
    EXPECT_EQ(SaveAllResults(folder.c_str(), 0, 0), COMM_NOT_CONNECTED);
    EXPECT_EQ(SaveAllResultsW(wide.c_str(), 0, 0), COMM_NOT_CONNECTED);
    EXPECT_EQ(GenerateServiceReport(folder.c_str(), 0), COMM_NOT_CONNECTED);
    EXPECT_EQ(GenerateServiceReportW(wide.c_str(), 0), COMM_NOT_CONNECTED);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
