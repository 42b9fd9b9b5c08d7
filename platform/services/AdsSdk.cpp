/*
 * Maps each full-screen ad kind to a lower-case display name, with "?" for values outside the
 * enum.
 */
#include "platform/services/AdsSdk.h"

namespace host {

std::string_view FullScreenKindName(FullScreenKind kind) {
  switch (kind) {
    case FullScreenKind::Interstitial:
      return "interstitial";
    case FullScreenKind::Rewarded:
      return "rewarded";
    case FullScreenKind::AppOpen:
      return "app open";
  }
  return "?";
}

}  // namespace host
