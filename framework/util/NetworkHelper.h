#pragma once

// Network addresses: the machine's Ethernet addresses, DNS resolution and endpoints.

#include <optional>
#include <string>
#include <vector>

namespace fw {

// An IP address (parsed, never resolved) with a port.
struct IPEndPoint {
  std::string address;  // normalised text form
  int port = 0;
  bool ipv6 = false;
  bool operator==(const IPEndPoint&) const = default;
};

// Stateless.
struct NetworkHelper {
  // Every unicast address of every Ethernet-type interface (Wi-Fi counts: it reports as
  // Ethernet), interfaces in the order the system lists them.
  static std::vector<std::string> GetAddressIPs();
  // The first IPv4 address the name resolves to, else the last address; none when it resolves
  // to nothing.
  static std::optional<std::string> GetHostAddress(const std::string& hostName);
  // A text that is not an IP address, or a port outside 0..65535, raises std::invalid_argument
  // naming it.
  static IPEndPoint ToIPEndPoint(const std::string& host, int port);
  // "address:port", split at the last ':' so the colons of an IPv6 address stay with it;
  // "[v6]:port" is accepted too.
  static IPEndPoint ToIPEndPoint(const std::string& address);
  // Windows-only socket option; there is nothing to switch off here.
  static void SetSioUdpConnReset(int socket);
};

}  // namespace fw
