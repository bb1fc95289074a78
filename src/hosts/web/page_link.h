// The flight of the page's address: "#keys=DATA" read by the native
// program's own decoder (flight_link.h) from the address's fragment as the
// browser gives it, so that a link flies on the page exactly as --keys
// flies it, or is refused for the same reason.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orbilux {

struct PageLink {
  // The link's key script, whole; nothing where the address has no link or
  // the link is refused.
  std::optional<std::string> script;
  // Why the link is refused, as the page says it; empty when it is not.
  std::string refusal;
};

// The words the page leads a refusal with; what follows is the native
// program's message without the option's name.
inline constexpr std::string_view kPageLinkRefused = "This link's flight cannot be flown: ";

// Reads the address's fragment (location.hash, with its "#"): a link flies
// when it can be read and its script parsed.
PageLink ReadPageLink(std::string_view fragment);

}  // namespace orbilux
