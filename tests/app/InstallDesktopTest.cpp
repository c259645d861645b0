// The program as a user installs it: `cmake --install` (what `make install` runs) into a fresh prefix,
// and the Debian package (what `make package` makes) unpacked into a scratch root. Each lays out
// the program, its data, desktop entry, metainfo, icons and licences; the entry and metainfo pass
// their checkers, the package's dependencies come from the libraries the program links, and the
// program started from either place finds its data and shows the strip.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>

#include "DesktopProgram.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace tinkertent {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Meanwhile;
using testsupport::Program;
using testsupport::readFile;
using testsupport::stripWindowId;
using testsupport::TempDir;
using testsupport::waitUntil;
using testsupport::XServer;

const std::string kId = "org.tinkertent.Tinkertent";
const char* const kMissingData = "flea_progression.json is neither";

// Runs a tool to its end; its exit status, its output kept in `report`.
int run(std::vector<std::string> args, std::string& report) {
    report.clear();
    return XServer::run(std::move(args), &report);
}

// Checks what an install under `prefix` holds besides the program.
void expectLayout(const fs::path& prefix) {
    const fs::path share = prefix / "share";
    EXPECT_TRUE(fs::is_regular_file(share / "tinkertent" / "flea_progression.json"));
    EXPECT_FALSE(fs::exists(prefix / "bin" / "flea_progression.json")) << "no data among the programs";
    std::string report;
    EXPECT_EQ(run({"desktop-file-validate", (share / "applications" / (kId + ".desktop")).string()}, report), 0)
        << report;
    EXPECT_EQ(
        run({"appstreamcli", "validate", "--no-net", (share / "metainfo" / (kId + ".metainfo.xml")).string()}, report),
        0)
        << report;
    EXPECT_TRUE(fs::is_regular_file(share / "icons" / "hicolor" / "scalable" / "apps" / (kId + ".svg")));
    // The licences where Debian looks for them, in its machine-readable form: the program's own
    // under MIT (Expat), the same licence the metainfo names.
    const std::string copyright = readFile(share / "doc" / "tinkertent" / "copyright");
    EXPECT_TRUE(copyright.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        << copyright;
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: "), std::string::npos) << copyright;
    EXPECT_NE(copyright.find("\nLicense: Expat\n Permission is hereby granted"), std::string::npos) << copyright;
    EXPECT_NE(readFile(share / "metainfo" / (kId + ".metainfo.xml")).find("<project_license>MIT</project_license>"),
              std::string::npos);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const QImage icon(
            QString::fromStdString((share / "icons" / "hicolor" / folder / "apps" / (kId + ".png")).string()));
        EXPECT_EQ(icon.size(), QSize(size, size)) << folder;
    }
}

// Starts the program at `binary` on a private X server and waits for its strip.
void expectStripFrom(const fs::path& binary) {
    XServer x(1280, 800);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log, {.binary = binary.string()});
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(waitUntil([] { return !stripWindowId().empty(); }, 60s, Meanwhile::sleep)) << readFile(log);
    EXPECT_EQ(readFile(log).find(kMissingData), std::string::npos) << readFile(log);
}

TEST(InstallDesktopTest, AnInstallUnderAnyPrefixFindsItsDataAndShowsTheStrip) {
    TempDir prefix;
    std::string report;
    ASSERT_EQ(run({"cmake", "--install", TT_BUILD_DIR, "--prefix", prefix.path().string()}, report), 0) << report;
    expectLayout(prefix.path());
    expectStripFrom(prefix / "bin" / "tinkertent");
}

TEST(InstallDesktopTest, TheDebianPackageDependsOnWhatItLinksAndItsProgramShowsTheStrip) {
    TempDir scratch;
    std::string report;
    ASSERT_EQ(
        run({"cpack", "--config", std::string(TT_BUILD_DIR) + "/CPackConfig.cmake", "-B", scratch.path().string()},
            report),
        0)
        << report;
    fs::path package;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        if (entry.path().extension() == ".deb") package = entry.path();
    }
    ASSERT_FALSE(package.empty()) << report;

    // The libraries the program links, as their packages name them.
    ASSERT_EQ(run({"dpkg-deb", "--field", package.string(), "Depends"}, report), 0);
    for (const char* library : {"libc6", "libqt6widgets6", "libqt6keychain1", "libcanberra0", "libpq5"}) {
        EXPECT_NE(report.find(library), std::string::npos) << report;
    }
    // The emoji font and the toolkit's Wayland plugin (for QT_QPA_PLATFORM=wayland) are recommended.
    ASSERT_EQ(run({"dpkg-deb", "--field", package.string(), "Recommends"}, report), 0);
    for (const char* recommended : {"fonts-noto-color-emoji", "qt6-wayland"}) {
        EXPECT_NE(report.find(recommended), std::string::npos) << report;
    }

    const fs::path root = scratch / "root";
    ASSERT_EQ(run({"dpkg-deb", "--extract", package.string(), root.string()}, report), 0) << report;
    expectLayout(root / "usr");
    expectStripFrom(root / "usr" / "bin" / "tinkertent");
}

}  // namespace
}  // namespace tinkertent
