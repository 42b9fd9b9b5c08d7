#pragma once

// The one place libcurl is started and an easy handle gets the settings every request shares.

#include <curl/curl.h>

namespace host::net {

// Starts libcurl once per process and returns a new easy handle (nullptr when curl cannot make
// one) that reports into `errorBuffer` (CURL_ERROR_SIZE bytes), raises no signals, never sends
// loopback through a proxy, follows up to `maxRedirects` redirects and asks for any content
// encoding libcurl can decode (so a compressed body arrives as the resource's own bytes).
CURL* NewEasy(char* errorBuffer, int maxRedirects);

}  // namespace host::net
