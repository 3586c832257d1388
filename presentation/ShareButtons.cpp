/*
 * Tracks a press on a share button through the press helpers and, when the release counts as a
 * click, opens the service's address with the message for the current language.
 */
#include "presentation/ShareButtons.h"

#include "core/DirectorScript.h"
#include "menu/PressButton.h"
#include "platform/engine/Engine.h"
#include "platform/url/PercentEncode.h"
#include "platform/url/UrlOpener.h"

namespace game {

std::string shareAddress(ShareService service, std::string_view message) {
    // Twitter takes the message as the value of "text"; LINE as the whole query.
    const std::string prefix = service == ShareService::Twitter ? PULLSHOT_TWITTER_BASE "/intent/tweet?text="
                                                                : PULLSHOT_LINE_BASE "/R/msg/text/?";
    // The messages hold spaces, and one a hashtag: left unencoded, its # would start the URL's
    // fragment and cut the text there.
    return prefix + engine::percentEncode(message);
}

template <ShareService S>
void ShareButton<S>::ButtonDown() {
    press::down(*this, buttonDown);
}

template <ShareService S>
void ShareButton<S>::ButtonExit() {
    press::exit(*this, buttonDown);
}

template <ShareService S>
void ShareButton<S>::ButtonUp() {
    // Called once, before the language tests, so the release is handled in any language; one that
    // is neither Japanese nor English opens nothing.
    const bool act = press::up(*this, buttonDown);
    if (act && DirectorScript::language == "japanese") {
        DirectorScript::Button();
        engine().url().open(
            shareAddress(S, S == ShareService::Twitter ? kTwitterMessageJapanese : kLineMessageJapanese));
    }
    if (act && DirectorScript::language == "english") {
        DirectorScript::Button();
        engine().url().open(shareAddress(S, kShareMessageEnglish));
    }
}

template class ShareButton<ShareService::Twitter>;
template class ShareButton<ShareService::Line>;

}  // namespace game
