#pragma once
// Opens addresses with SDL, which hands them to the system's browser or to
// the app registered for them (xdg-open on Linux, run directly with the
// address as its one argument: no shell sees it).
#include <iosfwd>

#include "platform/url/UrlOpener.h"

namespace engine::sdl {

class SdlUrlOpener final : public UrlOpener {
public:
    explicit SdlUrlOpener(std::ostream& warnings) : warnings_(warnings) {}
    void open(std::string_view url) override;

private:
    std::ostream& warnings_;
};

}  // namespace engine::sdl
