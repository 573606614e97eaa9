// The datagrams and what each side does with them, over a socket layer in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/told_messages.h"
#include "md/md.h"
#include "net/net.h"
#include "net_fake.h"
#include "play/config.h"
#include "session/input.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"

namespace {

// NetPack fills a scratch buffer and returns the length. Only those n bytes are kept, so comparing
// two results checks the length as well as the contents.
template <typename P>
std::vector<u8> Packed(const P& p) {
    u8 d[NetDatagramSize];
    int n = NetPack(d, p);
    return std::vector<u8>(d, d + n);
}

// Every layout on the wire, byte by byte: peers of this version speak it.
TEST(NetDatagrams, EveryLayoutOnTheWire) {
    // The name is 14 letters long on purpose: the wire has room for 12, so the expected join
    // request ends at L, with no terminator.
    const NetJoinRequest request = NetMakeJoinRequest(0x11223344, "ABCDEFGHIJKLMN");
    NetWords server = {false, 30, 3, {0x1000, 0x1001, 0x3FFF}};
    NetWords resend = server;
    resend.resend = true;
    struct Case {
        const char* what;
        std::vector<u8> got, want;
    };
    // Fields of more than one byte go low byte first: 0xBEEF becomes EF BE, and a ping time of 260
    // becomes 4, 1. A start's last byte holds the region in its low four bits and the share mode
    // in its top two: region 2 with share 2 gives 0x82, while region 0x1F with share 7 is cut to
    // 0x0F and 3, which gives 0xCF.
    const Case cases[] = {
        {"ping", Packed(NetPing{1, 0xBEEF}), Bytes({0x80, 1, 0xEF, 0xBE})},
        {"join", Packed(request), Bytes({0x81, 2,   0,   0,   'Q', 'U', 'O', 'R', 0x44, 0x33, 0x22, 0x11,
                                         'A',  'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I',  'J',  'K',  'L'})},
        {"short name", Packed(NetMakeJoinRequest(0, "Bo")),
         Bytes({0x81, 2, 0, 0, 'Q', 'U', 'O', 'R', 0, 0, 0, 0, 'B', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"answer", Packed(NetMakeJoinAnswer(request, 3, 0x3B, "RESP")),
         Bytes({0x81, 3, 0x3B, 'R', 'E', 'S', 'P', 'R', 0x44, 0x33, 0x22, 0x11})},
        {"drop", Packed(NetMakeDrop()), Bytes({0x81, 0, 0, 'D', 'R', 'O', 'P', 0, 0, 0, 0, 0})},
        {"info", Packed(NetMakePlayerInfo(3, "Zed", 260)),
         Bytes({0x82, 3, 'Z', 'e', 'd', 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1})},
        {"info acknowledgement", Packed(NetPair{NetPacketPlayerInfo, 3}), Bytes({0x82, 3})},
        {"start", Packed(NetStart{6, 1, 2, 2}), Bytes({0x83, 6, 1, 0x82})},
        {"start, wide fields", Packed(NetStart{6, 1, 0x1F, 7}), Bytes({0x83, 6, 1, 0xCF})},
        {"start acknowledgement", Packed(NetPair{NetPacketStart, 24}), Bytes({0x83, 24})},
        {"resend request", Packed(NetPair{NetPacketResendRequest, 72}), Bytes({0x84, 72})},
        {"player left", Packed(NetPair{NetPacketPlayerLeft, 2}), Bytes({0x86, 2})},
        {"client's word", Packed(NetWords{false, 24, 1, {0x3FFE}}), Bytes({24, 0xFE, 0x3F})},
        {"client's resend", Packed(NetWords{true, 24, 1, {0x3FFE}}), Bytes({0x85, 24, 0xFE, 0x3F})},
        {"server's words", Packed(server), Bytes({30, 0x00, 0x10, 0x01, 0x10, 0xFF, 0x3F})},
        {"server's resend", Packed(resend), Bytes({0x85, 30, 0x00, 0x10, 0x01, 0x10, 0xFF, 0x3F})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    std::vector<u8> chat = Packed(NetMakeChat(2, "hello"));
    std::vector<u8> want(50, 0);
    // A hex escape swallows every hex digit after it. The text begins with h, which is not one, so
    // the escape ends at 02; a text beginning with a to f would need its literal split.
    memcpy(want.data(), "\x87\x02hello", 7);
    EXPECT_EQ(chat, want);
    // A chat is always 50 bytes: type, player number, 47 characters and a zero. Sixty x's are cut
    // so that index 49, the last, keeps the terminator.
    EXPECT_EQ(Packed(NetMakeChat(1, std::string(60, 'x').c_str()))[49], 0) << "47 characters at most";
    // NetClient's JoinAnswers reads this same byte back as four players, adaptor 3 and pad type 2,
    // so a change to the packing has to hold on both sides.
    EXPECT_EQ(NetConfigByte(4, true, 3), 0x3B);
}

// What a receiver takes from each layout is what the sender packed; one byte short is nothing.
TEST(NetDatagrams, UnpackReadsWhatPackWroteAndNoMore) {
    u8 d[NetDatagramSize];
    NetJoinRequest r = NetMakeJoinRequest(0xCAFEF00D, "Player");
    int n = NetPack(d, r);
    NetJoinRequest back = {};
    ASSERT_TRUE(NetUnpack(d, n, &back));
    EXPECT_EQ(back.crc, 0xCAFEF00Du);
    EXPECT_EQ(memcmp(back.name, r.name, NetNameChars), 0);
    EXPECT_FALSE(NetUnpack(d, n - 1, &back));
    // Only the type byte changes here. The length is right again, so the refusal can come from
    // nothing but the type.
    d[0] = NetPacketPlayerInfo;
    EXPECT_FALSE(NetUnpack(d, n, &back)) << "another type";
    NetStart s = {};
    n = NetPack(d, NetStart{4, 2, 1, 2});
    ASSERT_TRUE(NetUnpack(d, n, &s));
    EXPECT_EQ(s.latency, 4);
    EXPECT_EQ(s.bandwidth, 2);
    EXPECT_EQ(s.region, 1);
    EXPECT_EQ(s.share, 2);
    // The layout carries no count of its words, so the target states beforehand that three are
    // expected. One frame byte and three words make seven bytes, and six are refused.
    NetWords w = {false, 0, 3, {}};
    n = NetPack(d, NetWords{false, 9, 3, {1, 2, 3}});
    ASSERT_TRUE(NetUnpack(d, n, &w));
    EXPECT_EQ(w.word[2], 3);
    EXPECT_FALSE(NetUnpack(d, n - 1, &w));
    char slot[NetNameSize];
    // Filling the slot with x makes a missing terminator visible: the twelve letters fill the
    // whole field without a zero, so the string compares equal only if NetNameFromField adds one
    // itself.
    memset(slot, 'x', sizeof slot);
    const u8 full[NetNameChars] = {'T', 'W', 'E', 'L', 'V', 'E', 'L', 'E', 'T', 'T', 'E', 'R'};
    NetNameFromField(slot, full);
    EXPECT_STREQ(slot, "TWELVELETTER");
}

// A server for four players with clients driven by hand. The fake sockets must be in place before
// NetServerOpen and stay until NetServerClose has run, so SetUp and TearDown mirror each other.
// The settings are globals, and the player count, adaptor and pad type are what the join answer's
// configuration byte is made from.
struct NetServer : ::testing::Test {
    void SetUp() override {
        FakeNet::Install();
        NetplayPlayers = 4;
        NetplayLatency = 6;
        NetplayBandwidth = 0;
        MultiTapType = 3;
        Joystick1Type = 2;
        RomCrc32 = 0x12345678;
        ASSERT_TRUE(NetServerOpen());
        // Slot 0 is the server's own player. Marking it taken makes the first client number 1 and
        // leaves room for three clients.
        NetPlayerJoined[0] = 1;
        memset(NetPlayerNames, 0, sizeof NetPlayerNames);
    }
    void TearDown() override {
        NetServerClose();
        NetGameRunning = 0;
        FakeNet::Restore();
    }
    // Clearing first means that afterwards the sent list holds only what this one datagram caused.
    // The datagram goes straight to the handler and does not pass through the inbox.
    void Receive(int peer, const std::vector<u8>& d) {
        FakeNet::sent.clear();
        NetServerHandle(d.data(), (int)d.size(), Peer(peer));
    }
    // The defaults make a request the server accepts: its version, its ROM checksum and its tag. A
    // test spoils one of them to get a refusal. The result is the last datagram sent, or empty
    // when the server stayed silent.
    std::vector<u8> Join(int peer, u8 version = 2, u32 crc = 0x12345678, const char* tag = "QUOR") {
        NetJoinRequest r = NetMakeJoinRequest(crc, "p");
        r.version = version;
        memcpy(r.tag, tag, 4);
        Receive(peer, Packed(r));
        return FakeNet::sent.empty() ? std::vector<u8>() : FakeNet::sent.back().bytes;
    }
    // A join answer is 12 bytes with its four-letter code at bytes 3 to 6. Silence, or a datagram
    // of another length, reads as "none".
    static std::string Code(const std::vector<u8>& a) {
        return a.size() == 12 ? std::string((const char*)a.data() + 3, 4) : "none";
    }
};

TEST_F(NetServer, JoinAnswersInTheirOrder) {
    std::vector<u8> a = Join(1);
    EXPECT_EQ(Code(a), "RESP");
    EXPECT_EQ(a[1], 1);
    EXPECT_EQ(a[2], NetConfigByte(4, true, 3));
    EXPECT_EQ(Join(1)[1], 1) << "a joined address keeps its number";
    EXPECT_EQ(Code(Join(2, 3)), "VERM");
    EXPECT_EQ(Join(2, 3)[1], 3) << "a refusal repeats the request's byte 1";
    EXPECT_EQ(Code(Join(2, 2, 0xDEAD)), "ROMM");
    EXPECT_EQ(Code(Join(2, 2, 0x12345678, "QUAR")), "none");
    // Address 2 was turned away several times before this and still gets number 2, so a refusal
    // uses up no slot.
    EXPECT_EQ(Join(2)[1], 2);
    EXPECT_EQ(Join(3)[1], 3);
    EXPECT_EQ(Code(Join(4)), "FULL");
    NetGameRunning = 1;
    // This request also has a wrong version and a wrong checksum, and the table is full, yet the
    // running game decides the answer.
    EXPECT_EQ(Code(Join(5, 3, 0)), "POFF") << "a running game is tested first";
    // A datagram shorter than its type is dropped.
    Receive(6, Bytes({0x81, 2, 0, 0, 'Q', 'U', 'O', 'R'}));
    // Eight of the join request's 24 bytes came. The type and tag are right, so the length alone
    // keeps the server silent.
    EXPECT_TRUE(FakeNet::sent.empty());
}

TEST_F(NetServer, ForwardsEveryWordButTheReceiversAndChecksTheSender) {
    Join(1), Join(2), Join(3);
    // Set only after the joins, because a running game answers them with POFF.
    NetGameRunning = 1;
    NetPrepareRing();
    // Each player's word differs in its low digit, so the expected bytes show whose word was left
    // out: player 2 gets 0x1000, 0x1001 and 0x1003, but not its own 0x1002.
    for (u8 j = 0; j < 4; j++) NetInputRing[30][j] = (u16)(NetWordPresent | (0x1000 + j));
    FakeNet::sent.clear();
    ASSERT_TRUE(NetServerSendInputs(2, 30));
    ASSERT_EQ(FakeNet::sent.size(), 1u);
    EXPECT_EQ(FakeNet::sent[0].bytes, Bytes({30, 0x00, 0x10, 0x01, 0x10, 0x03, 0x10}));
    EXPECT_TRUE(NetAddrEqual(FakeNet::sent[0].peer, Peer(2)));
    // Inputs count only from joined senders, and their flag bits come from the server.
    Receive(9, Bytes({40, 0x00, 0x00}));
    EXPECT_FALSE(NetInputRing[40][0] & NetWordPresent);
    Receive(1, Bytes({40, 0xFF, 0xFF}));
    // The client sent 0xFFFF with all bits set. Only the pad bits are taken from it, and the
    // stored flags are the ones the server sets on arrival.
    EXPECT_EQ(NetInputRing[40][1], NetWordPresent | NetWordPending | NetWordMask);
    Receive(3, Bytes({0xC8, 0x84}));  // a resend request for frame 0xC8 & 127
    EXPECT_TRUE(FakeNet::sent.empty()) << "frame 72 is not complete";
}

TEST_F(NetServer, ChatIsRelayedUnderTheSendersOwnNumber) {
    Join(1), Join(2), Join(3);
    // The chat claims to come from player 6. The server goes by the address, so the copies for
    // players 1 and 3 carry number 2, and the sender gets none back.
    const std::vector<u8> chat = Packed(NetMakeChat(6, "hi"));
    Receive(9, chat);
    EXPECT_TRUE(FakeNet::sent.empty()) << "chat from a stranger";
    Receive(2, chat);
    ASSERT_EQ(FakeNet::sent.size(), 2u);
    for (const FakeDatagram& g : FakeNet::sent) {
        EXPECT_EQ(g.bytes[1], 2);
        EXPECT_FALSE(NetAddrEqual(g.peer, Peer(2)));
    }
}

// A cut datagram from a client's address drops nobody; a failure naming a client drops it,
// and the others are told.
TEST_F(NetServer, OnlyAnUnreachableClientIsDropped) {
    Join(1), Join(2);
    FakeNet::sent.clear();
    // The 400 bytes are meant to exceed the receive buffer, so the fake returns NetRecvCut with a
    // joined client's address filled in. That result must not be taken for the failure tested
    // next.
    FakeNet::inbox = {FakeDatagram{Peer(1), std::vector<u8>(400, 3)}};
    NetServerReceive(false);
    EXPECT_TRUE(NetPlayerJoined[1]);
    EXPECT_TRUE(FakeNet::sent.empty());
    FakeNet::inbox = {FakeDatagram{Peer(1), {}, true}};
    NetServerReceive(false);
    EXPECT_FALSE(NetPlayerJoined[1]);
    ASSERT_EQ(FakeNet::sent.size(), 1u);
    EXPECT_EQ(FakeNet::sent[0].bytes, Bytes({NetPacketPlayerLeft, 1}));
    EXPECT_TRUE(NetAddrEqual(FakeNet::sent[0].peer, Peer(2)));
}

// A client whose process died says nothing. The server drops it after the silence a client
// waits for its server, tells the others, keeps them listening meanwhile, and the game goes on
// without the dropped player's old words.
TEST_F(NetServer, ASilentClientIsDroppedAndTheGameGoesOn) {
    NetplayPlayers = 3;
    Join(1), Join(2);
    // The start acknowledgements are queued before the call, since nobody can answer while
    // NetServerStartGame is running.
    FakeNet::inbox = {FakeDatagram{Peer(1), Bytes({0x83, 24})}, FakeDatagram{Peer(2), Bytes({0x83, 24})}};
    ASSERT_EQ(NetServerStartGame(), 1);
    // The ring has 128 frames, so the frame number travels modulo 128: frame 206 goes out as 78.
    auto word = [](int peer, int frame, u16 w) {
        return FakeDatagram{Peer(peer), Packed(NetWords{false, (u8)(frame & 127), 1, {w}})};
    };
    // Player 1 holds Up for more than a ring of frames (24 to 206) and is heard no more;
    // player 2 goes on.
    int step = 0, pings = 0, dropStep = -1, ghosts = 0, forwarded = 0;
    for (; step < 1000; step++) {
        // A pad sampled now is meant for the frame 6 ahead, the latency. When the server stalls,
        // NetFrame stands still and player 2 simply repeats its word for the same frame.
        int sampled = (NetFrame + 6) & 127;
        // Step 18 gives frame 24 and step 200 gives frame 206. These 183 frames cover all 128
        // places of the ring with player 1's Up, so any old word read back after the drop would
        // show.
        if (step >= 18 && step <= 200) FakeNet::inbox.push_back(word(1, sampled, 0x3FFE));
        FakeNet::inbox.push_back(word(2, sampled, 0x3FFF));
        InpPadState[0][0] = InpPadState[0][1] = 0xFF;
        FakeNet::sent.clear();
        // Remembered before the exchange, so that the step in which the server drops the player
        // can be recognised below.
        bool joined = NetPlayerJoined[1];
        int ran = NetExchangeInputs();
        for (const FakeDatagram& g : FakeNet::sent) {
            if (NetAddrEqual(g.peer, Peer(2)) && g.bytes[0] == NetPacketPing) pings++;
            if (NetAddrEqual(g.peer, Peer(2)) && g.bytes[0] == NetPacketResendRequest)
                ADD_FAILURE() << "a resend request to the client that sent its words";
            // Input datagrams begin with a frame number below 0x80 and the other types start at
            // 0x80. Since dropStep is set further down, counting begins in the step after the
            // drop.
            if (dropStep >= 0 && NetAddrEqual(g.peer, Peer(2)) && g.bytes[0] < 0x80) {
                forwarded++;
                // Player 2 is sent the words of players 0 and 1 after the frame byte, so player
                // 1's word lies at bytes 3 and 4. A dropped player must read as 0x3FFF, nothing
                // pressed; 0x3FFE would be its old Up.
                ghosts += ReadLe16(g.bytes.data() + 3) != 0x3FFF;
            }
        }
        if (joined && !NetPlayerJoined[1]) {
            dropStep = step;
            EXPECT_EQ(ran, 1) << "the frame waiting for the dropped player runs";
            ASSERT_FALSE(FakeNet::sent.empty());
            EXPECT_EQ(FakeNet::sent[0].bytes, Bytes({NetPacketPlayerLeft, 1}));
            EXPECT_TRUE(NetAddrEqual(FakeNet::sent[0].peer, Peer(2)));
        }
    }
    // Its last word (frame 206) came in step 200, the first of the 480 steps it may stay silent.
    EXPECT_EQ(dropStep, 200 + NetStallLimit - 1);
    EXPECT_GT(pings, 50) << "the waiting client hears the server now and then";
    EXPECT_TRUE(NetPlayerJoined[2]);
    // The drop comes in step 679, which leaves 320 steps. More than 200 forwarded frames show that
    // the game really went on after it.
    EXPECT_GT(forwarded, 200);
    EXPECT_EQ(ghosts, 0) << "the dropped player's Up, still in the ring, came back";
}

struct NetClient : ::testing::Test {
    void SetUp() override {
        FakeNet::Install();
        ASSERT_TRUE(NetClientOpen());
        // The server's address is set by hand, which takes the place of connecting. Peer(0) is
        // therefore the server, and any other peer is a stranger.
        NetServerAddr = Peer(0);
        NetplayPlayers = 2;
        // A mark that none of the refusals produces, so a test can tell that the result was left
        // alone.
        NetJoinResult = 0xEE;
    }
    void TearDown() override {
        NetClientClose();
        FakeNet::Restore();
    }
    void FromServer(const std::vector<u8>& d, int peer = 0) {
        FakeNet::sent.clear();
        NetClientHandle(d.data(), (int)d.size(), Peer(peer));
    }
};

TEST_F(NetClient, JoinAnswers) {
    struct Case {
        const char* code;
        u8 result;
        bool open;
    };
    const Case cases[] = {{"RESP", 0xEE, true},
                          {"RESX", NetJoinOtherRom, false},
                          {"POFF", NetJoinGameStarted, false},
                          {"VERM", NetJoinOtherVersion, false},
                          {"FULL", NetJoinFull, false},
                          {"DROP", NetJoinNone, false}};
    for (const Case& c : cases) {
        // Each refusal closes the client, so the next case has to open it again.
        if (!NetActive) ASSERT_TRUE(NetClientOpen());
        NetJoinResult = 0xEE;
        NetMyPlayer = 0;
        // Bytes 3 to 6 are left for the code. The refusals carry the same valid player number and
        // configuration as the acceptance, so the code alone makes the difference.
        std::vector<u8> a = Bytes({0x81, 3, 0x3B, 0, 0, 0, 0, 'R', 0, 0, 0, 0});
        memcpy(a.data() + 3, c.code, 4);
        FromServer(a);
        EXPECT_EQ(NetJoinResult, c.result) << c.code;
        EXPECT_EQ(NetActive != 0, c.open) << c.code;
        if (c.open) {
            EXPECT_EQ(NetMyPlayer, 3);
            EXPECT_EQ(NetplayPlayers, 4);
            EXPECT_EQ(MultiTapType, 3);
            EXPECT_EQ(Joystick2dType, 2);
        }
    }
}

TEST_F(NetClient, HearsOnlyItsServerAndBoundsWhatItReads) {
    // The same POFF from the server would end the session, as JoinAnswers shows; only the sender's
    // address differs here.
    FromServer(Bytes({0x81, 1, 0x01, 'P', 'O', 'F', 'F', 0, 0, 0, 0, 0}), 5);
    EXPECT_TRUE(NetActive) << "a stranger cannot end the session";
    FromServer(Bytes({0x81, 9, 0xF1, 'R', 'E', 'S', 'P', 0, 0, 0, 0, 0}));
    EXPECT_EQ(NetMyPlayer, 0) << "a player number beyond the players is refused";
    FromServer(Bytes({0x81, 1, 0xF1, 'R', 'E', 'S', 'P', 0, 0, 0, 0, 0}));
    EXPECT_EQ(NetMyPlayer, 1);
    EXPECT_EQ(MultiTapType, 0) << "a multitap beyond the table";
    // Three bytes instead of 16, with a player number far beyond the table. A complete player info
    // is acknowledged, so an empty sent list means this one was ignored.
    FromServer(Bytes({0x82, 200, 'x'}));
    EXPECT_TRUE(FakeNet::sent.empty()) << "a short player info";
    // The last two bytes are the ping time, low byte first: 0x10, 0 is 16.
    FromServer(Bytes({0x82, 1, 'N', 'a', 'm', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0}));
    EXPECT_STREQ(NetPlayerNames[1], "Name");
    EXPECT_EQ(NetPings[1], 16);
    EXPECT_EQ(FakeNet::sent.back().bytes, Bytes({0x82, 1}));
}

// A client ends only on what its server's address says: a datagram too long for the buffer
// (WinSock fails such a receive) and failures naming other addresses are dropped.
TEST_F(NetClient, OnlyItsServerCanEndTheSession) {
    FakeDatagram oversized = {Peer(0), std::vector<u8>(300, 0x81)};
    FakeDatagram strangerOversized = {Peer(5), std::vector<u8>(300, 0x81)};
    FakeDatagram strangerGone = {Peer(5), {}, true};
    FakeDatagram nobodyGone = {NetAddr{}, {}, true};
    FakeDatagram serverGone = {Peer(0), {}, true};
    struct Case {
        const char* what;
        FakeDatagram g;
        bool open;
    };
    const Case cases[] = {
        {"an oversized datagram from the server's address", oversized, true},
        {"an oversized datagram from a stranger", strangerOversized, true},
        {"a stranger unreachable", strangerGone, true},
        {"a failure naming nobody", nobodyGone, true},
        {"the server unreachable", serverGone, false},
    };
    const std::vector<u8> ping = Packed(NetPing{1, 0x1234});
    for (const Case& c : cases) {
        if (!NetActive) ASSERT_TRUE(NetClientOpen());
        FakeNet::sent.clear();
        // The ping waits behind the datagram under test, so an answer to it shows that the client
        // went on receiving afterwards.
        FakeNet::inbox = {c.g, FakeDatagram{Peer(0), ping}};
        NetClientReceive(false);
        EXPECT_EQ(NetActive != 0, c.open) << c.what;
        // The server is still heard: its ping is answered.
        NetClientReceive(false);
        if (c.open) EXPECT_EQ(FakeNet::sent.size(), 1u) << c.what;
    }
}

TEST_F(NetClient, StartsOnceAndAcknowledgesEveryStart) {
    NetMyPlayer = 1;
    // Set to something other than 6, so that the 6 expected below can only come from the start
    // replacing a latency of 40 that is out of range.
    NetplayLatency = 3;
    // The top two bits of 0xC2 give share mode 3, which falls back to 0 like the quality of 7.
    FromServer(Bytes({0x83, 40, 7, 0xC2}));  // out-of-range latency, quality and share mode
    EXPECT_TRUE(NetGameRunning);
    EXPECT_EQ(NetplayLatency, 6);
    EXPECT_EQ(NetplayBandwidth, 0);
    EXPECT_EQ(NetShareMode, 0);
    EXPECT_EQ(FakeNet::sent.back().bytes, Bytes({0x83, 24}));
    // A mark in the ring: a second start that prepared the ring again would wipe it, and with it
    // words already received in a running game.
    NetInputRing[50][1] = 0x1234;
    FromServer(Bytes({0x83, 2, 2, 0x40}));
    EXPECT_EQ(NetplayLatency, 6) << "the second start only repeats the acknowledgement";
    EXPECT_EQ(NetInputRing[50][1], 0x1234);
    EXPECT_EQ(FakeNet::sent.back().bytes, Bytes({0x83, 24}));
}

// A game's start resets the machine once, in the server's region when it differs, through the
// machine selection's links.
TEST_F(NetClient, AStartResetsTheMachineInTheServersRegion) {
    struct Calls {
        int selects = 0, resets = 0;
        u8 region = 0xFF;
    };
    // Static because the links below are lambdas without captures, which can reach a static but
    // not a local of the test.
    static Calls calls;
    const NetHostLinks saved = NetHost;
    NetHost = {[](u8, u8 country, u8, int) {
                   calls.selects++;
                   calls.region = country;
                   return 1;
               },
               [] { calls.resets++; }};
    struct Case {
        u8 country;  // the client's before the start
        u8 regionByte;
        int selects;
        u8 region;
    };
    // Region 2 differs from the client's 0, so the machine is selected once with country 2. When
    // both are 2 no selection is needed, and the region stays at the mark 0xFF. Region 15 is no
    // valid region, so the client keeps its own. The reset comes once in all three.
    const Case cases[] = {{0, 0x02, 1, 2}, {2, 0x02, 0, 0xFF}, {1, 0x0F, 0, 0xFF}};
    for (const Case& c : cases) {
        // The game must count as not running, or the first start of this case would be taken for a
        // repeated one.
        NetGameRunning = 0;
        CurrentCountry = c.country;
        calls = {};
        FromServer(Bytes({0x83, 6, 0, c.regionByte}));
        FromServer(Bytes({0x83, 6, 0, c.regionByte}));  // a repeated start only acknowledges
        EXPECT_EQ(calls.resets, 1) << (int)c.regionByte;
        EXPECT_EQ(calls.selects, c.selects) << (int)c.regionByte;
        EXPECT_EQ(calls.region, c.region) << (int)c.regionByte;
    }
    NetHost = saved;
    CurrentCountry = 0;
}

// The frame step on a client of two players.
struct NetExchange : NetClient {
    void SetUp() override {
        // The base opens the client first. The start datagram comes last, because it begins the
        // game with the player number and settings set before it.
        NetClient::SetUp();
        NetMyPlayer = 1;
        NetplayPlayers = 2;
        NetplayBandwidth = 0;
        NetShareMode = 0;
        MultiTapType = 0;
        FromServer(Bytes({0x83, 6, 0, 0}));
    }
    // The main loop maps the player's own pad into slot 0 before every step.
    int Step() {
        // Needed before each step, because running a frame writes the decoded words over the pads,
        // and slot 0 then holds player 0's buttons.
        InpPadState[0][0] = ownPad;
        InpPadState[0][1] = 0xFF;
        // What a test finds in the sent list afterwards belongs to this step alone. The step
        // returns 1 when the frame ran and 0 when it had to wait.
        FakeNet::sent.clear();
        return NetExchangeInputs();
    }
    u8 ownPad = 0xFE;  // Up held
};

TEST_F(NetExchange, WarmUpRunsEmptyFramesAndTheFirstSampleIsFrame24) {
    // With a latency of 6, step 18 is the first to sample frame 24. The earlier frames need no
    // words from anyone, so nothing is sent although the player holds Up.
    for (int f = 0; f < 18; f++) {
        ASSERT_EQ(Step(), 1) << f;
        EXPECT_TRUE(FakeNet::sent.empty()) << f;
        EXPECT_EQ(InpPadState[1][0], 0xFF) << "player 1's pad reads idle in frame " << f;
    }
    ASSERT_EQ(Step(), 1);  // frame 18 samples frame 24
    ASSERT_EQ(FakeNet::sent.size(), 1u);
    EXPECT_EQ(FakeNet::sent[0].bytes, Bytes({24, 0xFE, 0x3F}));
}

TEST_F(NetExchange, AMissingFrameStallsAndAsksAgainEveryFewFrames) {
    // Frames 0 to 23 run without the server; frame 24 is the first that needs its word.
    for (int f = 0; f < 24; f++) ASSERT_EQ(Step(), 1);
    std::vector<int> requests;
    for (int i = 0; i < 12; i++) {
        ASSERT_EQ(Step(), 0);
        for (const FakeDatagram& g : FakeNet::sent)
            if (g.bytes[0] == NetPacketResendRequest) requests.push_back(i);
    }
    // The countdown starts at latency / 2 + 1 and the request goes out when it has run down.
    EXPECT_EQ(requests, std::vector<int>({0, 5, 10}));
    // The resent word is 0x3F77: its low byte becomes the first pad byte, and the six bits above
    // it are filled up to an idle 0xFF.
    FromServer(Bytes({0x85, 24, 0x77, 0x3F}));
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(InpPadState[0][0], 0x77);
    EXPECT_EQ(InpPadState[0][1], 0xFF);
    EXPECT_EQ(NetStallFrames, 0u);
}

TEST_F(NetExchange, AClientGivesUpAfter480FramesWithoutTheServer) {
    for (int f = 0; f < 24; f++) ASSERT_EQ(Step(), 1);
    // One step short of the limit. The next one closes the client, and it too runs no frame.
    for (int i = 0; i < 479; i++) ASSERT_EQ(Step(), 0);
    EXPECT_TRUE(NetActive);
    EXPECT_EQ(Step(), 0);
    EXPECT_FALSE(NetActive);
}

// The limit counts the server's silence: a server that waits for another player and says
// so now and then is not given up.
TEST_F(NetExchange, AClientWaitsWhileItsServerSpeaks) {
    for (int f = 0; f < 24; f++) ASSERT_EQ(Step(), 1);
    for (int i = 0; i < 479; i++) ASSERT_EQ(Step(), 0);
    // The ping comes in the last step before the client would give up, so the count has to start
    // over for the session to survive.
    FakeNet::inbox = {FakeDatagram{Peer(0), Packed(NetPing{1, 7})}};
    ASSERT_EQ(Step(), 0);
    int more = 0;
    while (NetActive && more < 1000) {
        Step();
        more++;
    }
    // The step that heard the ping is already the first of the new 480, so 479 more end the
    // session. The cap of 1000 only keeps a failing test from looping forever.
    EXPECT_EQ(more, NetStallLimit - 1);
}

// The server goes away in each way a client can learn of it: a joined player is told as the
// server is told of a client, the session ends (the game plays on without netplay) and the
// pads are the player's own again.
TEST_F(NetExchange, TheClientIsToldWhenItsServerGoes) {
    ToldMessages told;
    const std::string lost = "\xD1^\xFF\xE7\xFC \xEF\xEE\xF2\xE5\xF0\xFF\xED\xE0";  // "С^язь потеряна"
    const std::string left = " \xEE\xF2\xF1\xEE\xE5\xE4\xE8\xED\xE8\xEB\xF1\xFF";  // " отсоединился"
    enum How { Drop, Silence, Unreachable };
    struct Case {
        const char* what;
        How how;
        bool joined, playing;
        const char* serverName;
        std::vector<std::string> want;
    };
    // In a game the player is told twice, that the server left and that the connection is lost.
    // While waiting for the start only the first is told, and before the join nothing is.
    const Case cases[] = {
        {"the drop notice in a game", Drop, true, true, "HOST", {"HOST" + left, lost}},
        {"the server silent in a game", Silence, true, true, "HOST", {"HOST" + left, lost}},
        {"the server unreachable in a game", Unreachable, true, true, "HOST", {"HOST" + left, lost}},
        {"a server without a name", Drop, true, true, "", {"\xC8\xE3\xF0\xEE\xEA 1" + left, lost}},
        {"the drop notice while waiting for the start", Drop, true, false, "HOST", {"HOST" + left}},
        {"the drop notice before the join", Drop, false, false, "HOST", {}},
        {"the server unreachable before the join", Unreachable, false, false, "HOST", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetClientClose();
        // The player's own settings differ from what the join brings, adaptor 0 and pad type 2, so
        // the checks at the end can tell that they were put back.
        MultiTapType = 5;
        Joystick1Type = Joystick2dType = 1;
        ASSERT_TRUE(NetClientOpen());
        NetServerAddr = Peer(0);
        if (c.joined) {
            FromServer(
                Packed(NetMakeJoinAnswer(NetMakeJoinRequest(0, ""), 1, NetConfigByte(2, true, 0), "RESP")));
            ASSERT_EQ(NetMyPlayer, 1);
            ASSERT_EQ(MultiTapType, 0);
            // The name must arrive before the server goes, since the message told to the player is
            // built with it.
            std::vector<u8> info = Packed(NetMakePlayerInfo(0, c.serverName, 20));
            FromServer(info);
        }
        if (c.playing) {
            FromServer(Bytes({0x83, 6, 0, 0}));
            // These use up the frames that run without words, so in the silent case the very next
            // step already waits.
            for (int f = 0; f < 24; f++) ASSERT_EQ(Step(), 1);
        }
        // Drops whatever was told during the join and the start, leaving only what the loss of the
        // server causes.
        told.clear();
        switch (c.how) {
            case Drop: FromServer(Packed(NetMakeDrop())); break;
            case Silence:
                for (int i = 0; i < 1000 && NetActive; i++) Step();
                break;
            case Unreachable:
                // A failure is a result of receiving, not a datagram with contents, so it has to
                // go through the inbox instead of FromServer.
                FakeNet::inbox = {FakeDatagram{Peer(0), {}, true}};
                NetClientReceive(false);
                break;
        }
        EXPECT_FALSE(NetActive);
        EXPECT_FALSE(NetIsClient);
        EXPECT_FALSE(NetGameRunning);
        EXPECT_EQ(told.texts(), c.want);
        EXPECT_EQ(MultiTapType, 5) << "the player's own adaptor";
        EXPECT_EQ(Joystick2dType, 1) << "the player's own pad";
        EXPECT_EQ(NetExchangeInputs(), 0) << "no netplay frame after the session";
    }
}

TEST_F(NetExchange, ChatTypingHoldsThePadIdleUntilEightFramesAfterEnter) {
    for (int f = 0; f < 18; f++) ASSERT_EQ(Step(), 1);
    NetChatKey(9);
    for (char c : std::string("hello")) NetChatKey((u8)c);
    EXPECT_STREQ(NetChatText, "hello");
    // Key 8 erases the last letter, and typing it again restores "hello", the text expected in the
    // datagram below.
    NetChatKey(8);
    NetChatKey('o');
    Step();  // samples frame 24 while typing
    EXPECT_EQ(FakeNet::sent[0].bytes, Bytes({24, 0xFF, 0x3F}));
    NetChatKey(13);
    for (int f = 25; f < 36; f++) {
        // Step f - 6 samples frame f, so the word supplied is for the frame about to run. From
        // frame 24 on the client would stall without it.
        FromServer(Bytes({(u8)(f - 6), 0xFF, 0x3F}));  // the server's words keep frames complete
        Step();
        const std::vector<u8>& w = FakeNet::sent[0].bytes;
        ASSERT_EQ(w[0], f);
        // Frames 25 to 32 are the eight idle ones after Enter. Frame 33 shows the held Up again,
        // since ownPad never changed.
        EXPECT_EQ(w[1], f < 33 ? 0xFF : 0xFE) << "frame " << f;
        if (f == 25) {
            ASSERT_EQ(FakeNet::sent.size(), 2u);
            EXPECT_EQ(FakeNet::sent[1].bytes[0], NetPacketChat);
            EXPECT_STREQ((const char*)FakeNet::sent[1].bytes.data() + 2, "hello");
        }
    }
}

TEST(NetDecode, SharedPortsPressWhatAnyPlayerPresses) {
    struct Case {
        u8 share;
        u16 w0, w1;
        u8 pad0, pad1;
    };
    // Player 0 holds Up (bit 0), player 1 Down (bit 1) and A (bit 6).
    const Case cases[] = {
        {0, 0x3FFE, 0x3FBD, 0xFE, 0xBD},
        {1, 0x3FFE, 0x3FBD, 0xBE, 0xFF},
        {2, 0x3FFE, 0x3FBD, 0xBE, 0xBE},
    };
    NetplayPlayers = 2;
    MultiTapType = 0;
    for (const Case& c : cases) {
        // Mode 0 gives each player a pad, mode 1 puts both on the first and leaves the second
        // idle, and mode 2 puts both on both. Combining 0xFE and 0xBD bit by bit would give 0xBC,
        // with Up and Down held together; the expected 0xBE keeps Up and A and releases Down.
        NetShareMode = c.share;
        NetFrameWords[0] = (u16)(c.w0 | 0xC000);
        NetFrameWords[1] = (u16)(c.w1 | 0xC000);
        NetDecodeFrameWords();
        EXPECT_EQ(InpPadState[0][0], c.pad0) << (int)c.share;
        EXPECT_EQ(InpPadState[1][0], c.pad1) << (int)c.share;
        EXPECT_EQ(InpPadState[0][1], 0xFF) << (int)c.share;
    }
    NetShareMode = 0;
    MultiTapType = 4;  // the 4-Way-Play puts player 1 on slot 2
    // A low byte of 0 means all eight buttons are held, which cannot be mistaken for an idle pad
    // in slot 2.
    NetFrameWords[1] = 0xC000 | 0x3F00;
    NetDecodeFrameWords();
    EXPECT_EQ(InpPadState[2][0], 0x00);
    // The adaptor type is a global and no fixture restores it here, so it is put back for the
    // tests that follow.
    MultiTapType = 0;
}

}  // namespace
