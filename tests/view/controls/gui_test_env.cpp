/*
 * Prepares the shared GUI test surroundings and helpers. A global gtest environment gives the
 * application an unsmoothed font before any test runs. The pixel helpers collect opaque colours
 * from grabbed images, and two builders turn either an in-memory map or a strings.txt file under
 * the build's Lib folder into a text lookup. CommaLocale switches LC_NUMERIC and Qt's default
 * locale to a decimal-comma locale for its lifetime, compiling de_DE.UTF-8 under the build tree
 * when only its sources exist, and resets both to C when destroyed.
 */
#include "gui_test_env.h"

#include <gtest/gtest.h>
#include <platform/string_table.h>
#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QProcess>

#include <unistd.h>
#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace {

// The application comes from gui_test_main.cpp; these tests draw their text
// without smoothing, so its pixels carry exactly the colour drawn.
class FontEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        QFont font(QStringLiteral("DejaVu Sans"), 9);
        // NoAntialias keeps edge pixels from blending with the background, so hasColour can look
        // for the exact colour drawn.
        font.setStyleStrategy(QFont::NoAntialias);
        QApplication::setFont(font);
        QApplication::setApplicationDisplayName(QStringLiteral("Varnis Tarvel"));
    }
};

// Registering during static initialisation makes gtest run SetUp once before the first test; gtest
// takes ownership of the environment object.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new FontEnvironment);

bool hasCommaPoint() {
    // True only when the current C numeric locale writes a comma as its decimal point; a null
    // lconv or a null decimal_point counts as false.
    const std::lconv* conventions = std::localeconv();
    return conventions != nullptr && conventions->decimal_point != nullptr &&
           std::string(conventions->decimal_point) == ",";
}

// de_DE.UTF-8 compiled once into the build tree (LOCPATH), when the system
// has the locale sources but not the compiled locale.
bool makeGermanLocale() {
    // The compiled locale is kept beside the binaries under tests/locales, so it is built once and
    // reused by later runs.
    const std::filesystem::path folder = std::filesystem::path(VT_BIN_DIR) / ".." / "tests" / "locales";
    const auto target = folder / "de_DE.UTF-8";
    if (!std::filesystem::exists(target / "LC_NUMERIC")) {
        // The compile step runs only when no compiled LC_NUMERIC exists yet, and without the de_DE
        // source under /usr/share/i18n there is nothing to compile from.
        if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) return false;
        std::error_code ignored;
        // Compiling into a per-process scratch folder and renaming it afterwards keeps parallel
        // test processes from seeing a half-written locale; filesystem errors go to ignored and
        // are judged only by the final existence check.
        const auto scratch = folder / ("tmp-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch, ignored);
        QProcess localedef;
        localedef.start(
            QStringLiteral("localedef"),
            {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
             QString::fromStdString((scratch / "de_DE.UTF-8").string())});
        // Waits at most 60 seconds; a failed or timed-out localedef leaves no target, and the last
        // line then reports false.
        localedef.waitForFinished(60000);
        std::filesystem::rename(scratch / "de_DE.UTF-8", target, ignored);
        std::filesystem::remove_all(scratch, ignored);
    }
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::filesystem::exists(target / "LC_NUMERIC");
}

}  // namespace

std::set<QRgb> coloursIn(const QImage& image, const QRect& area) {
    std::set<QRgb> colours;
    // Clipping first means a rectangle partly or wholly outside the image yields only the inside
    // pixels, or an empty set.
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            colours.insert(image.pixel(x, y) | 0xFF000000u);
    }
    return colours;
}

bool hasColour(const QImage& image, const QRect& area, const QColor& colour) {
    // The wanted colour is made opaque the same way, so a semi-transparent QColor still matches an
    // opaque pixel with the same RGB.
    return coloursIn(image, area).count(colour.rgb() | 0xFF000000u) != 0;
}

std::function<QString(unsigned)> tableLookup(std::map<unsigned, QString> texts) {
    // The map is moved into the lambda, so each returned function owns its own copy; an id it
    // lacks gives a null QString.
    return [texts = std::move(texts)](unsigned id) {
        const auto found = texts.find(id);
        return found == texts.end() ? QString() : found->second;
    };
}

std::function<QString(unsigned)> installedTable(const char* folder) {
    // A shared pointer keeps the table alive in every copy of the returned function after this
    // call returns.
    auto table = std::make_shared<vt::StringTable>();
    const auto file = std::filesystem::path(VT_BIN_DIR) / "Lib" / folder / "strings.txt";
    // A failed load is recorded as a non-fatal failure naming the file, but the function is still
    // returned; a lookup gives an empty QString whenever get finds nothing.
    EXPECT_TRUE(table->load(file).ok) << file;
    return [table](unsigned id) {
        const auto text = table->get(id);
        return text ? QString::fromUtf8(text->data(), qsizetype(text->size())) : QString();
    };
}

CommaLocale::CommaLocale() {
    const auto use = [this](const char* name) {
        // Only LC_NUMERIC is switched, and a locale that loads but writes a point is rejected
        // without a name being kept.
        if (std::setlocale(LC_NUMERIC, name) == nullptr || !hasCommaPoint()) return false;
        name_ = name;
        return true;
    };
    // Tries the system's de_DE.UTF-8 first, then compiles it in the build tree and retries it.
    bool found = use("de_DE.UTF-8") || (makeGermanLocale() && use("de_DE.UTF-8"));
    for (const char* other : {"de_DE.utf8", "fr_FR.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8", "nl_NL.UTF-8",
                              "de_DE.ISO-8859-1", "de_DE"}) {
        // found || use(...) short-circuits, so once one candidate succeeds no later one is tried
        // and name_ keeps the first working locale.
        found = found || use(other);
    }
    if (!found) {
        // With no comma locale found, LC_NUMERIC returns to C and name_ stays empty, so active()
        // is false and Qt's default is left alone.
        std::setlocale(LC_NUMERIC, "C");
        return;
    }
    // Qt's default becomes German even when a French or other comma locale was the one found.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

CommaLocale::~CommaLocale() {
    // Both are reset to C rather than to whatever was set before construction.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}
