#pragma once
#include <string>
#include <string_view>

namespace engine {

// Percent-encodes UTF-8 text for a query: letters, digits and ( ) * - . _ ~
// stay as they are, a space becomes '+', every other byte becomes '%' and
// two lower-case hex digits. The result is plain ASCII.
std::string percentEncode(std::string_view utf8);

}  // namespace engine
