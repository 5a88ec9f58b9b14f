#pragma once
// Faults the end-to-end suites inject into the local back office through a file they write:
// one line per fault, "<endpoint> <kind>", "*" for every endpoint, read again at every call.
// "<endpoint>:<METHOD>" keeps it to that method ("ai_handler:POST drop": the assistant's
// send, not its history).
//   html       a 200 page of HTML instead of the reply (the handler does not run)
//   truncated  the handler's reply cut in the middle of its JSON
//   endless    the head, then body bytes that never end (the handler does not run)
//   hang       the handler runs (its changes stand), then no reply is ever sent
//   drop       the handler runs (its changes stand), then the connection closes unanswered:
//              a server that crashed, or a proxy that lost the reply; at once, or as many
//              milliseconds later as a third word says ("recharge drop 6000")
//   reset      the handler runs (its changes stand), the head and half the body go out, then
//              the connection is reset
//   chaos      the handler runs; a random third of the calls is then dropped, reset, or
//              answered late: 35 s, or as many milliseconds as a third word says
//   slow       the handler's reply, 3 s late, or as many milliseconds as a third word says
//              ("history slow 8000"): a page's loading state
//   empty      the handler's reply with its lists emptied (a list as [], an object's lists as
//              [], anything else as null): a page's empty state
//   fail       a 200 reply with success false and the message "Sample failure"
//   maintenance  the 403 maintenance reply for this endpoint alone, while the others answer
//   many N     the handler's reply with its list made N records long: its records again and
//              again, each under a new id ("history many 20000"): a long history
//   tiny N     a reply of N records that hold only an id ({"id":1},...): a long reply of
//              small records, made piece by piece as it is sent (its length announced first)
//              Both take a fourth word that keeps them to requests whose JSON body names that
//              "type" ("history many 50000 recharge": the recharge history alone)
// A missing or empty file, or an unknown kind, means no fault.
#include <QString>
#include <functional>
#include <optional>

#include "loopback/test_server.h"

enum class OfficeFault { Html, Truncated, Endless, Hang, Drop, Reset, Chaos, Slow, Empty, Fail, Maintenance, Many, Tiny };

struct OfficeFaultLine {
    OfficeFault kind;
    int delayMs = 0;    // slow: 3000 and chaos: 35000 unless given; drop: at once unless given
    int records = 0;    // many and tiny only
};

std::optional<OfficeFaultLine> officeFaultFor(const QString &faultFile, const ServerRequest &request);
// The maintenance kind is the caller's: it knows the maintenance reply.
ServerReply applyOfficeFault(const OfficeFaultLine &fault, const std::function<ServerReply()> &handle);
// The tiny kind's reply: {"success":true,"data":[{"id":1},...]} of `records` records, made as
// it is sent; unannounced, without its length (the body ends with the connection).
ServerReply tinyRecordsReply(int records, bool announced = true);
