#pragma once
// A preferences suite in a fresh temporary folder, removed again with the fixture.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Preferences.h"

namespace tinkertent::testing {

class TempPreferences {
public:
    TempPreferences() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("tt-flea-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        prefs_ = std::make_unique<Preferences>(dir_ / "preferences.json",
                                               [this](const std::string& line) { reports.push_back(line); });
    }
    ~TempPreferences() {
        prefs_.reset();
        std::filesystem::remove_all(dir_);
    }

    Preferences& operator*() { return *prefs_; }
    Preferences* operator->() { return prefs_.get(); }

    std::vector<std::string> reports;

private:
    std::filesystem::path dir_;
    std::unique_ptr<Preferences> prefs_;
};

}  // namespace tinkertent::testing
