#pragma once
// Opening an address in the system's browser or in the app registered for
// it. The address goes to the system as one argument, never through a
// shell. Backends live beside the interface: the recording one here for
// headless runs and tests, the window front end's own elsewhere.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address over and returns at once; the outcome is not known.
    virtual void open(std::string_view url) = 0;
};

// Opens nothing, records every address: the backend of headless runs and
// tests.
class RecordingUrlOpener final : public UrlOpener {
public:
    void open(std::string_view url) override { opened_.emplace_back(url); }

    const std::vector<std::string>& opened() const { return opened_; }
    void clear() { opened_.clear(); }

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
