#pragma once

#include "common/server_address.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// A call asked for from outside the window: a link or a number given on the
// command line or handed over by a second start.
//
// Accepted forms:
//   iax:[user@]host[:port]/number   (also iax://...; host may be [IPv6])
//   tel:number, callto:number       (through the default account; spaces,
//                                    dashes, brackets and dots dropped)
//   NUMBER                          (through the default account)
// A number is letters, digits and + * # . _ - (percent-escapes decoded).

struct IaxHost {
    QString host;  // lower case; an IPv6 address without its brackets
    std::uint16_t port = iax::defaultIaxPort;
    bool operator==(const IaxHost &) const = default;
};

struct CallRequest {
    QString number;
    std::optional<IaxHost> host;  // none: a bare number for the default account
    QString user;                 // the link's user name, if it named one
    bool operator==(const CallRequest &) const = default;
};

// The request, or why the text is refused.
using ParsedCall = std::variant<CallRequest, QString>;

// Whether `text` names one of the link schemes above (and is not a number).
bool isCallLink(const QString &text);

// `text` is an iax:, tel: or callto: link or a bare number.
ParsedCall parseCallText(const QString &text);

// "host", "host:port", "[v6]:port" as an account's server is stored; none
// when it is not a host.
std::optional<IaxHost> parseIaxHost(const QString &text);

// How the phone places a requested call with the default account, whose
// server is `accountServer`.
struct CallPlan {
    bool throughAccount = false;  // dial `number` with the account's credentials
    QString directTarget;         // otherwise: "[user@]host:port" with no password
    QString number;
};
CallPlan planCall(const CallRequest &request, const QString &accountServer);
