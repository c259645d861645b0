#pragma once
// A preferences suite in a fresh temporary folder, removed again with the fixture. The one-line
// notices the suite gives are collected in `reports`.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Preferences.h"
#include "support/TempDir.h"

namespace tinkertent::testsupport {

class TempPreferences {
public:
    TempPreferences()
        : prefs_(std::make_unique<Preferences>(dir_ / "preferences.json",
                                               [this](const std::string& line) { reports.push_back(line); })) {}
    ~TempPreferences() { prefs_.reset(); }

    Preferences& operator*() { return *prefs_; }
    Preferences* operator->() { return prefs_.get(); }
    const TempDir& dir() const { return dir_; }

    std::vector<std::string> reports;

private:
    TempDir dir_;
    std::unique_ptr<Preferences> prefs_;
};

}  // namespace tinkertent::testsupport
