// Where a reply's header ends and how long its body is.
#include <gtest/gtest.h>

#include "xmlrpc/XmlRpcReplyHeader.h"

using XmlRpc::scanReplyHeader;
using Status = XmlRpc::XmlRpcReplyHeader::Status;

namespace {

// One row of the header table; its name also becomes the generated test's name through the lambda
// at the end of the instantiation.
struct HeaderCase {
    const char* name;
    std::string header;
    Status status;
    long long length;
};

class ReplyHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ReplyHeader, Scans) {
    auto r = scanReplyHeader(GetParam().header);
    EXPECT_EQ(r.status, GetParam().status);
    // contentLength is compared only for Complete rows, so the 0 carried by Incomplete, NoLength
    // and InvalidLength rows is never checked.
    if (GetParam().status == Status::Complete) {
        EXPECT_EQ(r.contentLength, GetParam().length);
    }
}

// The length cap is inclusive: 67108864 scans as Complete and one more byte is InvalidLength. A
// zero length is rejected like a negative one. A Content-length that appears only after the blank
// line yields NoLength, because the scan stops at the header's end. Bare line feeds end lines and
// the header just as CRLF does.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplyHeader,
    ::testing::Values(
        HeaderCase{"usual", "HTTP/1.1 200 OK\r\nContent-length: 12\r\n\r\nbody", Status::Complete, 12},
        HeaderCase{"lower_case", "HTTP/1.1 200 OK\r\ncontent-length: 7\r\n\r\n", Status::Complete, 7},
        HeaderCase{"mixed_case", "HTTP/1.0 200 OK\r\nCONTENT-LENGTH: 3\r\n\r\n", Status::Complete, 3},
        HeaderCase{"bare_line_feeds", "HTTP/1.1 200 OK\nContent-length: 5\n\nabc", Status::Complete, 5},
        HeaderCase{"not_yet_complete", "HTTP/1.1 200 OK\r\nContent-length: 5\r\n", Status::Incomplete, 0},
        HeaderCase{"no_length", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n", Status::NoLength, 0},
        HeaderCase{"length_only_in_body", "HTTP/1.1 200 OK\r\n\r\nContent-length: 5", Status::NoLength, 0},
        HeaderCase{"zero", "HTTP/1.1 200 OK\r\nContent-length: 0\r\n\r\n", Status::InvalidLength, 0},
        HeaderCase{"negative", "HTTP/1.1 200 OK\r\nContent-length: -4\r\n\r\n", Status::InvalidLength, 0},
        HeaderCase{"not_a_number", "HTTP/1.1 200 OK\r\nContent-length: x\r\n\r\n", Status::InvalidLength, 0},
        HeaderCase{"at_the_cap", "HTTP/1.1 200 OK\r\nContent-length: 67108864\r\n\r\n", Status::Complete,
                   67108864},
        HeaderCase{"above_the_cap", "HTTP/1.1 200 OK\r\nContent-length: 67108865\r\n\r\n",
                   Status::InvalidLength, 0},
        HeaderCase{"overflowing", "HTTP/1.1 200 OK\r\nContent-length: 99999999999999999999999\r\n\r\n",
                   Status::InvalidLength, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the connection table: a status line plus optional fields, without the length or the
// blank line.
struct CloseCase {
    const char* name;
    std::string header;
    bool closes;
};

class ConnectionAfterReply : public ::testing::TestWithParam<CloseCase> {};

// Whether the server closes the connection after the reply: HTTP/1.0 does
// unless it says keep-alive, any version does when it says close; names and
// values without regard to case, options in a list.
TEST_P(ConnectionAfterReply, IsToldByTheVersionAndTheConnectionField) {
    // Every row gets the same length line, blank line and 4-byte body, so its header always ends
    // and only the version and Connection fields differ between rows. The bare_line_feeds row thus
    // mixes its own LF lines with CRLF ones.
    auto r = scanReplyHeader(GetParam().header + "Content-length: 4\r\n\r\nbody");
    // A fatal assert, so that closes is judged only on a scan that reached Complete.
    ASSERT_EQ(r.status, Status::Complete);
    EXPECT_EQ(r.closes, GetParam().closes);
}

// The rows also pin finer rules. When Connection fields repeat, a later close overrides an earlier
// keep-alive. Matching is by whole token, so "closed" does not count. Text like "Connection:
// close" inside another field's value is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectionAfterReply,
    ::testing::Values(
        CloseCase{"http10", "HTTP/1.0 200 OK\r\n", true},
        CloseCase{"http10_keep_alive", "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\n", false},
        CloseCase{"http10_keep_alive_odd_case", "HTTP/1.0 200 OK\r\nconnection:Keep-Alive \r\n", false},
        CloseCase{"http11", "HTTP/1.1 200 OK\r\n", false},
        CloseCase{"http11_close", "HTTP/1.1 200 OK\r\nConnection: close\r\n", true},
        CloseCase{"http11_close_odd_case", "HTTP/1.1 200 OK\r\nCONNECTION:  ClOsE\r\n", true},
        CloseCase{"close_in_a_list", "HTTP/1.1 200 OK\r\nConnection: TE, close\r\n", true},
        CloseCase{"http10_keep_alive_then_close",
                  "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nConnection: close\r\n", true},
        CloseCase{"close_in_another_field", "HTTP/1.1 200 OK\r\nX-Note: Connection: close\r\n", false},
        CloseCase{"closed_is_no_close", "HTTP/1.1 200 OK\r\nConnection: closed\r\n", false},
        CloseCase{"bare_line_feeds", "HTTP/1.0 200 OK\nConnection: Keep-Alive\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyHeaderBody, StartsAfterTheBlankLine) {
    std::string reply = "HTTP/1.1 200 OK\r\nContent-length: 4\r\n\r\nbody";
    auto r = scanReplyHeader(reply);
    // The header is 17 + 19 + 2 = 38 bytes, so bodyOffset is 38 and the substring from there is
    // exactly "body".
    EXPECT_EQ(reply.substr(r.bodyOffset), "body");
}

}  // namespace
