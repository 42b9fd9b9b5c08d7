#include "framework/util/NetworkHelper.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <netinet/in.h>

#include <charconv>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace fw {
namespace {

std::string AddressText(const sockaddr* sa) {
  char buf[INET6_ADDRSTRLEN] = {};
  if (sa->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, buf, sizeof buf);
  } else if (sa->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, buf, sizeof buf);
  }
  return buf;
}

bool IsEthernet(const std::string& interfaceName) {
  std::ifstream type("/sys/class/net/" + interfaceName + "/type");
  int value = -1;
  return (type >> value) && value == ARPHRD_ETHER;
}

bool IsUnicast(const sockaddr* sa) {
  if (sa->sa_family == AF_INET) {
    auto a = ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr);
    return (a >> 28) != 0xE && a != 0xFFFFFFFFu;  // not multicast, not broadcast
  }
  const auto* a6 = &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr;
  return !IN6_IS_ADDR_MULTICAST(a6);
}

}  // namespace

std::vector<std::string> NetworkHelper::GetAddressIPs() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    return out;
  }
  std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> guard(list, &freeifaddrs);
  for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
    if (it->ifa_addr == nullptr || (it->ifa_addr->sa_family != AF_INET && it->ifa_addr->sa_family != AF_INET6)) {
      continue;
    }
    if (IsEthernet(it->ifa_name) && IsUnicast(it->ifa_addr)) {
      out.push_back(AddressText(it->ifa_addr));
    }
  }
  return out;
}

std::optional<std::string> NetworkHelper::GetHostAddress(const std::string& hostName) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(hostName.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) {
    return std::nullopt;
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(result, &freeaddrinfo);
  std::optional<std::string> last;
  for (addrinfo* it = result; it != nullptr; it = it->ai_next) {
    if (it->ai_family == AF_INET) {
      return AddressText(it->ai_addr);
    }
    last = AddressText(it->ai_addr);
  }
  return last;
}

IPEndPoint NetworkHelper::ToIPEndPoint(const std::string& host, int port) {
  if (port < 0 || port > 65535) {
    throw std::invalid_argument("ToIPEndPoint: port " + std::to_string(port) + " outside 0..65535");
  }
  std::string text = host;
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    text = text.substr(1, text.size() - 2);
  }
  IPEndPoint ep;
  ep.port = port;
  in_addr v4{};
  in6_addr v6{};
  char buf[INET6_ADDRSTRLEN] = {};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    inet_ntop(AF_INET, &v4, buf, sizeof buf);
  } else if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    inet_ntop(AF_INET6, &v6, buf, sizeof buf);
    ep.ipv6 = true;
  } else {
    throw std::invalid_argument("ToIPEndPoint: \"" + host + "\" is not an IP address");
  }
  ep.address = buf;
  return ep;
}

IPEndPoint NetworkHelper::ToIPEndPoint(const std::string& address) {
  auto colon = address.rfind(':');
  if (colon == std::string::npos) {
    throw std::invalid_argument("ToIPEndPoint: \"" + address + "\" has no ':' before a port");
  }
  std::string portText = address.substr(colon + 1);
  int port = 0;
  auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  if (portText.empty() || ec != std::errc() || end != portText.data() + portText.size()) {
    throw std::invalid_argument("ToIPEndPoint: port \"" + portText + "\" of \"" + address + "\" is not a decimal number");
  }
  return ToIPEndPoint(address.substr(0, colon), port);
}

void NetworkHelper::SetSioUdpConnReset(int /*socket*/) {}

}  // namespace fw
