#pragma once
// The share buttons: a recommendation message, ending with a link to the
// game's store page, handed to Twitter's post page or LINE's message page.
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace game {

enum class ShareService { Twitter, Line };

// The messages, one constant string each (UTF-8).
inline constexpr const char* kTwitterMessageJapanese =
    "引っ張りパズル「ポルカトン」をクリア！5分くらいでクリアできちゃうよ！面白いよ！"
    "\u3000" PULLSHOT_STORE_LINK_JAPANESE " #一生分のポルカトン";
inline constexpr const char* kLineMessageJapanese =
    "引っ張りパズル「ポルカトン」をクリア！5分くらいでクリアできちゃうよ！面白いよ！"
    "\u3000" PULLSHOT_STORE_LINK_JAPANESE;
inline constexpr const char* kShareMessageEnglish =
    "I recommend you this free puzzle game! " PULLSHOT_STORE_LINK_ENGLISH;

// The service's address with the percent-encoded message.
std::string shareAddress(ShareService service, std::string_view message);

template <ShareService S>
class ShareButton final : public engine::Behaviour {
public:
    void ButtonDown();
    void ButtonExit();
    void ButtonUp();

private:
    bool buttonDown = false;  // the press flag: toTwitterButtonDown, toLineButtonDown
};

using ToTwitter = ShareButton<ShareService::Twitter>;
using ToLine = ShareButton<ShareService::Line>;

}  // namespace game
