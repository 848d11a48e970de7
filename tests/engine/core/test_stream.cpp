/*
 * Checks the binary stream layer from the bottom up: chunk stamps and headers, memory and callback
 * streams, typed little-endian values, bounded allocation, and string chunks. Input is put
 * together with a byte builder and read through a stream; output is collected by closing a write
 * stream and compared with the builder's bytes. Failures are checked through the fault slot, which
 * keeps the first fault until it is taken, so each expected fault is taken before the next is
 * provoked. The fixture runs a started engine, which opening a stream requires.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/core/string_chunk.h"
#include "tests/support/byte_builder.h"
#include "tests/support/scripted_driver.h"

namespace {

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::StartEngine()); }
    void TearDown() override {
        // Runs after the test body, when its byte builders are already gone, so closing a read
        // stream must not touch the bytes.
        for (RwByteStream* stream : open_) RwByteStream_Close(stream, nullptr);
        test::StopEngine();
    }

    // A read stream over the builder's bytes, closed by the fixture.
    RwByteStream* reader(test::ByteBuilder& bytes) {
        RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        // A stream that failed to open is not recorded, so TearDown never closes a null one; the
        // test sees the null itself.
        if (stream) open_.push_back(stream);
        return stream;
    }

    // Closes a write stream and answers what it wrote.
    static std::vector<uint8_t> written(RwByteStream* stream) {
        // Closing hands the buffer over to this record, and from then on the caller must free it
        // with the kernel's allocator. The bytes are copied out first.
        RwStreamMemory out{};
        EXPECT_TRUE(RwByteStream_Close(stream, &out));
        std::vector<uint8_t> bytes(out.buffer, out.buffer + out.size);
        RwKernel_Free(out.buffer);
        return bytes;
    }

    // Taking a fault also empties the slot, so a second call answers an empty fault unless
    // something was raised in between.
    static RwFault fault() {
        RwFault f;
        return *RwFault_Take(&f);
    }

    // Owner 0 goes with the generic codes. With RW_FAULT_EMPTY this checks that nothing was
    // raised.
    static void expectFault(uint32_t owner, uint32_t code) {
        const RwFault f = fault();
        EXPECT_EQ(f.owner, owner);
        EXPECT_EQ(f.code, code);
    }

    // Holds the streams made by reader(); write streams are closed by the tests themselves.
    std::vector<RwByteStream*> open_;
};

// The low half of a packed stamp is the build: 0x0020 is 32. An old bare stamp is the version
// without its last two hex digits, so 0x350 stands for 0x35000 with build 0.
TEST(ChunkStampTest, PacksAndUnpacks) {
    EXPECT_EQ(RwChunkHead_PackStamp(0x37002, 32), 0x1C020020u);
    struct Case {
        uint32_t stamp, version, build;
    } cases[] = {
        {0x1C020020u, 0x37002, 32},
        {0x00000350u, 0x35000, 0},  // old bare version
        {0x00000340u, 0x34000, 0},
        {RwChunkHead_PackStamp(0x35001, 0xFFFF), 0x35001, 0xFFFF},
    };
    for (const Case& c : cases) {
        // The build starts at 1 so that the 0 expected for old stamps has to be written by the
        // call.
        uint32_t version = 0, build = 1;
        RwChunkHead_UnpackStamp(c.stamp, &version, &build);
        EXPECT_EQ(version, c.version) << std::hex << c.stamp;
        EXPECT_EQ(build, c.build) << std::hex << c.stamp;
    }
}

TEST_F(StreamTest, ChunkHeaderRoundTripsLittleEndian) {
    RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    // Four different bytes in the length, so a swapped byte order cannot go unnoticed.
    ASSERT_TRUE(RwChunkHead_Write(out, RW_CHUNK_CLUMP, 0x01020304));
    test::ByteBuilder expected;
    expected.chunk(RW_CHUNK_CLUMP, 0x01020304);
    std::vector<uint8_t> bytes = written(out);
    EXPECT_EQ(bytes, expected.bytes());

    test::ByteBuilder in;
    // A second header follows directly. Reading a header moves past the header alone, so the large
    // length claimed by the first does not matter here.
    in.raw(bytes.data(), bytes.size()).chunk(RW_CHUNK_STRUCT, 0);
    RwByteStream* stream = reader(in);
    RwChunkHeader header{};
    ASSERT_TRUE(RwChunkHead_Read(stream, &header));
    EXPECT_EQ(header.type, uint32_t(RW_CHUNK_CLUMP));
    EXPECT_EQ(header.length, 0x01020304u);
    EXPECT_EQ(header.version, uint32_t(RW_STREAM_VERSION));
    EXPECT_EQ(header.build, uint32_t(RW_STREAM_BUILD));
    // Set for a clump chunk and clear for the struct chunk that follows.
    EXPECT_EQ(header.isComplex, 1u);
    ASSERT_TRUE(RwChunkHead_Read(stream, &header));
    EXPECT_EQ(header.isComplex, 0u);
    // The data is used up after two headers, so a third read must fail.
    EXPECT_FALSE(RwChunkHead_Read(stream, &header));
}

// The stamps unpack to 0x35000, 0x34000, 0x37002 and 0x37003. The second lies below the accepted
// range and the last is one above its upper end.
TEST_F(StreamTest, FindChunkAcceptsOnlyTheVersionWindow) {
    struct Case {
        uint32_t stamp;
        bool accepted;
    } cases[] = {
        {0x350, true},
        {0x340, false},
        {0x1C020020u, true},
        {RwChunkHead_PackStamp(0x37003, 0), false},
    };
    for (const Case& c : cases) {
        test::ByteBuilder bytes;
        bytes.chunk(RW_CHUNK_EXTENSION, 0, c.stamp);
        EXPECT_EQ(RwByteStream_FindChunk(reader(bytes), RW_CHUNK_EXTENSION, nullptr, nullptr),
                  c.accepted ? 1 : 0)
            << std::hex << c.stamp;
        expectFault(0, c.accepted ? RW_FAULT_EMPTY : RW_ERR_BAD_VERSION);
    }
}

TEST_F(StreamTest, FindChunkSkipsOtherChunksToTheBody) {
    test::ByteBuilder bytes;
    // The 20 bytes ahead of the wanted chunk belong to another type and must be skipped as a
    // whole, not searched for headers.
    bytes.chunk(RW_CHUNK_STRUCT, 20).zeros(20).chunk(RW_CHUNK_EXTENSION, 4, 0x350).u32(0xCAFE);
    RwByteStream* stream = reader(bytes);
    uint32_t length = 0, version = 0;
    ASSERT_EQ(RwByteStream_FindChunk(stream, RW_CHUNK_EXTENSION, &length, &version), 1);
    EXPECT_EQ(length, 4u);
    // The version comes back unpacked, not as the 0x350 stored in the stamp.
    EXPECT_EQ(version, 0x35000u);
    uint32_t body = 0;
    // Success leaves the stream at the first byte of the body, so the next read gets the content.
    ASSERT_TRUE(RwByteStream_ReadU32(stream, &body, 1));
    EXPECT_EQ(body, 0xCAFEu);
}

TEST_F(StreamTest, FindChunkFailsOnTruncatedOrBogusLengths) {
    // A length that would wrap the position past the end if added first.
    test::ByteBuilder bogus;
    bogus.chunk(RW_CHUNK_STRUCT, 0xFFFFFFF8u).zeros(8);
    RwByteStream* stream = reader(bogus);
    // After the 12-byte header, adding the claimed length in 32 bits would give 12 + 0xFFFFFFF8 =
    // 4, a position that looks valid. The skip has to compare with what is left and stop at the
    // end.
    EXPECT_EQ(RwByteStream_FindChunk(stream, RW_CHUNK_EXTENSION, nullptr, nullptr), 0);
    expectFault(RW_OWNER_CORE, RW_CORE_END_OF_STREAM);
    EXPECT_EQ(stream->state.memory.position, stream->state.memory.size);

    test::ByteBuilder truncated;
    // Type and length without the stamp: 8 of the 12 header bytes.
    truncated.u32(RW_CHUNK_STRUCT).u32(0);
    EXPECT_EQ(RwByteStream_FindChunk(reader(truncated), RW_CHUNK_STRUCT, nullptr, nullptr), 0);
    expectFault(RW_OWNER_CORE, RW_CORE_END_OF_STREAM);
}

// The size field is the capacity while writing. It doubles when that is enough for the write and
// otherwise becomes exactly what is needed, so many small writes cost few reallocations.
TEST_F(StreamTest, MemoryWriteGrowsGeometrically) {
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    ASSERT_TRUE(stream);
    std::vector<uint8_t> data(4000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
    ASSERT_TRUE(RwByteStream_Write(stream, data.data(), 600));
    EXPECT_EQ(stream->state.memory.size, 1024u);  // 512 first, then doubled
    ASSERT_TRUE(RwByteStream_Write(stream, data.data(), 100));
    EXPECT_EQ(stream->state.memory.size, 1024u);
    ASSERT_TRUE(
        RwByteStream_Write(stream, data.data(), 4000));  // beyond double: what the write needs
    // 700 bytes were written before, and 700 + 4000 is more than twice 1024.
    EXPECT_EQ(stream->state.memory.size, 4700u);
    // Doubling from 4700 reaches 601600 after seven steps and 1203200 after eight, which covers
    // the 1004700 bytes in total.
    int growths = 0;
    for (int i = 0; i < 10000; ++i) {
        const uint32_t before = stream->state.memory.size;
        ASSERT_TRUE(RwByteStream_Write(stream, data.data(), 100));
        growths += stream->state.memory.size != before;
    }
    EXPECT_LE(growths, 8);  // a million bytes in 100-byte writes
    std::vector<uint8_t> bytes = written(stream);
    // Closing reports the bytes written, 600 + 100 + 4000 + 1000000, and not the larger capacity.
    ASSERT_EQ(bytes.size(), 1004700u);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 600, bytes.begin()));

    // Closed without a record to take it, the buffer is freed (the leak checker watches).
    stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    ASSERT_TRUE(RwByteStream_Write(stream, data.data(), 10));
    EXPECT_TRUE(RwByteStream_Close(stream, nullptr));
}

TEST_F(StreamTest, MemoryReadAndSkipStopAtTheEnd) {
    test::ByteBuilder bytes;
    bytes.text("0123456789abcd");
    RwByteStream* stream = reader(bytes);
    ASSERT_TRUE(RwByteStream_Skip(stream, 10));
    char out[10] = {};
    // Four of the 14 bytes are left. A short read delivers them, answers their count and still
    // raises the fault.
    EXPECT_EQ(RwByteStream_Read(stream, out, 10), 4u);
    EXPECT_EQ(std::string(out, 4), "abcd");
    expectFault(RW_OWNER_CORE, RW_CORE_END_OF_STREAM);

    RwByteStream* skipping = reader(bytes);
    ASSERT_TRUE(RwByteStream_Skip(skipping, 4));
    // In 32 bits 4 + 0xFFFFFFFF would wrap to 3 and move backwards; the position must stop at 14
    // instead.
    EXPECT_FALSE(RwByteStream_Skip(skipping, 0xFFFFFFFFu));
    EXPECT_EQ(skipping->state.memory.position, 14u);
    expectFault(RW_OWNER_CORE, RW_CORE_END_OF_STREAM);
    // Skipping nothing succeeds even at the very end.
    EXPECT_TRUE(RwByteStream_Skip(skipping, 0));

    RwByteStream* exact = reader(bytes);
    ASSERT_TRUE(RwByteStream_Skip(exact, 6));
    // Eight bytes are left for nine wanted. Where Read would answer the short count, ReadExact
    // reports failure.
    EXPECT_FALSE(RwByteStream_ReadExact(exact, out, 9));
    expectFault(RW_OWNER_CORE, RW_CORE_END_OF_STREAM);  // the first fault stands
}

TEST_F(StreamTest, MemoryAppendAndReadCloseLeaveBuffersAsTheyShould) {
    // Allocated by the kernel, because the stream takes the buffer over: it may grow it, and
    // written() frees the result with RwKernel_Free.
    auto* initial = static_cast<uint8_t*>(RwKernel_Malloc(3, 0));
    std::memcpy(initial, "abc", 3);
    RwStreamMemory memory{initial, 3};
    RwByteStream* append = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_APPEND, &memory);
    ASSERT_TRUE(append);
    ASSERT_TRUE(RwByteStream_Write(append, "de", 2));
    std::vector<uint8_t> bytes = written(append);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcde");

    test::ByteBuilder source;
    source.text("xyz");
    // Recognisable values: closing a read stream has no buffer to hand over and must leave the
    // record as it was.
    RwStreamMemory record{nullptr, 77};
    RwStreamMemory in{source.data(), 3};
    RwByteStream* read = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &in);
    ASSERT_TRUE(RwByteStream_Close(read, &record));
    EXPECT_EQ(record.buffer, nullptr);
    EXPECT_EQ(record.size, 77u);
}

// A bad mode, a bad kind and a missing record each have their own code. Reading from memory needs
// a record to read from, while other tests open write streams with null.
TEST_F(StreamTest, OpenRefusesBadKindsAndAccessModes) {
    RwStreamMemory memory{nullptr, 0};
    EXPECT_FALSE(RwByteStream_Open(RW_STREAM_MEMORY, 4, &memory));
    expectFault(RW_OWNER_CORE, RW_CORE_BAD_ACCESS);
    EXPECT_FALSE(RwByteStream_Open(RW_STREAM_FILENAME, 0, "x"));
    expectFault(RW_OWNER_CORE, RW_CORE_BAD_ACCESS);
    EXPECT_FALSE(RwByteStream_Open(5, RW_STREAM_READ, &memory));
    expectFault(RW_OWNER_CORE, RW_CORE_BAD_STREAM_KIND);
    EXPECT_FALSE(RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, nullptr));
    expectFault(0, RW_ERR_NULL_ARG);
}

TEST_F(StreamTest, StreamsNeedAStartedEngine) {
    // Leaves the kernel initialised but neither opened nor started, a state in which opening a
    // stream must fail.
    test::StopEngine();
    test::ScriptedDriver::Install();
    ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
    EXPECT_FALSE(RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr));
}

TEST_F(StreamTest, TypedValuesAreLittleEndianAcrossPieces) {
    std::vector<uint32_t> words(100);  // 400 bytes: more than one 256-byte piece
    // The first word is 0x01020304, whose bytes all differ, so a wrong byte order shows at once.
    for (uint32_t i = 0; i < words.size(); ++i) words[i] = 0x01020304u * (i + 1);
    const uint16_t halves[] = {0x1234, 0xFFFF};
    const int16_t shorts[] = {-2};
    const int32_t ints[] = {-1000000};
    // Negative zero compares equal to zero, so it is checked by its bits when written and by
    // signbit when read.
    const float floats[] = {1.5f, -0.0f};

    RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    ASSERT_TRUE(RwByteStream_WriteU32(out, words.data(), uint32_t(words.size())));
    ASSERT_TRUE(RwByteStream_WriteU16(out, halves, 2));
    ASSERT_TRUE(RwByteStream_WriteI16(out, shorts, 1));
    ASSERT_TRUE(RwByteStream_WriteI32(out, ints, 1));
    ASSERT_TRUE(RwByteStream_WriteF32(out, floats, 2));
    std::vector<uint8_t> bytes = written(out);

    test::ByteBuilder expected;
    for (uint32_t w : words) expected.u32(w);
    // The signed -2 is stored as 0xFFFE, its two's complement in 16 bits.
    expected.u16(0x1234).u16(0xFFFF).u16(0xFFFE).i32(-1000000).f32(1.5f).u32(0x80000000u);
    ASSERT_EQ(bytes, expected.bytes());

    RwByteStream* in = reader(expected);
    std::vector<uint32_t> wordsIn(words.size());
    uint16_t halvesIn[2];
    int16_t shortsIn[1];
    int32_t intsIn[1];
    float floatsIn[2];
    ASSERT_TRUE(RwByteStream_ReadU32(in, wordsIn.data(), uint32_t(wordsIn.size())));
    ASSERT_TRUE(RwByteStream_ReadU16(in, halvesIn, 2));
    ASSERT_TRUE(RwByteStream_ReadI16(in, shortsIn, 1));
    ASSERT_TRUE(RwByteStream_ReadI32(in, intsIn, 1));
    ASSERT_TRUE(RwByteStream_ReadF32(in, floatsIn, 2));
    EXPECT_EQ(wordsIn, words);
    EXPECT_EQ(halvesIn[1], 0xFFFF);
    EXPECT_EQ(shortsIn[0], -2);
    EXPECT_EQ(intsIn[0], -1000000);
    EXPECT_EQ(floatsIn[0], 1.5f);
    EXPECT_TRUE(std::signbit(floatsIn[1]));
    // Everything has been consumed exactly, so a single further word must fail.
    EXPECT_FALSE(RwByteStream_ReadU32(in, wordsIn.data(), 1));
    expectFault(RW_OWNER_CORE, RW_CORE_END_OF_STREAM);
}

TEST_F(StreamTest, WriteBufferedWritesInPiecesOf256) {
    std::vector<uint32_t> sizes;
    RwStreamCallbacks callbacks{};
    // Points at a local, so the stream has to be closed before this test returns.
    callbacks.data = &sizes;
    // Logs the size of each call, which shows how a write was cut up. The other callbacks stay
    // null, and closing copes with that.
    callbacks.write = [](void* data, const void*, uint32_t n) {
        static_cast<std::vector<uint32_t>*>(data)->push_back(n);
        return 1;
    };
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_CALLBACKS, RW_STREAM_WRITE, &callbacks);
    std::vector<uint8_t> block(600);
    ASSERT_TRUE(RwByteStream_WriteBuffered(stream, block.data(), 600));
    ASSERT_TRUE(RwByteStream_WriteDirect(stream, block.data(), 600));
    // 600 bytes go out as 256 + 256 + 88 when buffered and in a single call when written directly.
    EXPECT_EQ(sizes, (std::vector<uint32_t>{256, 256, 88, 600}));
    EXPECT_TRUE(RwByteStream_Close(stream, nullptr));
}

// User data for the callback streams. The read callback serves source from position at, which it
// never moves past the end, and refuse makes the write callback answer failure.
struct Recorder {
    std::string log;
    std::string source = "hello";
    size_t at = 0;
    bool refuse = false;
};

TEST_F(StreamTest, CallbackStreamPassesUserData) {
    Recorder recorder;
    // The order is close, read, write, skip and user data; the lambdas capture nothing because the
    // fields are plain function pointers.
    RwStreamCallbacks callbacks{
        [](void* data) { static_cast<Recorder*>(data)->log += "close;"; },
        [](void* data, void* destination, uint32_t n) -> uint32_t {
            auto* r = static_cast<Recorder*>(data);
            const uint32_t take = uint32_t(std::min<size_t>(n, r->source.size() - r->at));
            std::memcpy(destination, r->source.data() + r->at, take);
            r->at += take;
            return take;
        },
        [](void* data, const void* source, uint32_t n) {
            auto* r = static_cast<Recorder*>(data);
            r->log.append(static_cast<const char*>(source), n).append(";");
            return r->refuse ? 0 : 1;
        },
        [](void* data, uint32_t n) {
            static_cast<Recorder*>(data)->log += "skip" + std::to_string(n) + ";";
            return 1;
        },
        &recorder};
    // Opened for reading, yet the writes below still reach the write callback.
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_CALLBACKS, RW_STREAM_READ, &callbacks);
    ASSERT_TRUE(stream);
    char out[8] = {};
    EXPECT_EQ(RwByteStream_Read(stream, out, 8), 5u);
    EXPECT_TRUE(RwByteStream_Write(stream, "ab", 2));
    // The refused write still appears in the log as "c;", because the callback records before it
    // answers.
    recorder.refuse = true;
    EXPECT_FALSE(RwByteStream_Write(stream, "c", 1));
    EXPECT_TRUE(RwByteStream_Skip(stream, 3));
    EXPECT_TRUE(RwByteStream_Close(stream, nullptr));
    EXPECT_EQ(recorder.log, "ab;c;skip3;close;");
}

TEST_F(StreamTest, MemoryStreamsAnswerWhatTheyCanStillDeliver) {
    test::ByteBuilder bytes;
    bytes.u32(1).u32(2);
    RwByteStream* stream = reader(bytes);
    // Counts from the current position: 8 bytes at the start, 4 after the skip.
    EXPECT_TRUE(RwByteStream_CanDeliver(stream, 8));
    EXPECT_FALSE(RwByteStream_CanDeliver(stream, 9));
    ASSERT_TRUE(RwByteStream_Skip(stream, 4));
    EXPECT_TRUE(RwByteStream_CanDeliver(stream, 4));
    EXPECT_FALSE(RwByteStream_CanDeliver(stream, 5));

    uint64_t product = 0;
    // 2^28 times 16 is 2^32, which would be 0 in 32 bits.
    EXPECT_TRUE(RwByteStream_CountBytes(0x10000000u, 16, &product));
    EXPECT_EQ(product, uint64_t(1) << 32);
    // 2^70 does not fit in 64 bits, so the count is refused rather than wrapped.
    EXPECT_FALSE(RwByteStream_CountBytes(uint64_t(1) << 40, uint64_t(1) << 30, &product));

    EXPECT_TRUE(RwByteStream_Holds(stream, 2, 2, "counted"));
    EXPECT_EQ(fault().code, uint32_t(RW_FAULT_EMPTY));
    // Five bytes are one more than what is left. The second product would wrap to 0 in 64 bits and
    // seem to fit, so the overflow must count as too short.
    for (const auto& [count, size] :
         {std::pair<uint64_t, uint64_t>{5, 1}, {uint64_t(1) << 40, uint64_t(1) << 30}}) {
        EXPECT_FALSE(RwByteStream_Holds(stream, count, size, "counted"));
        expectFault(0, RW_ERR_SHORT_READ);
    }
}

// A callback stream cannot tell its size: ReadAlloc takes the bytes in
// bounded steps, so a count far beyond the data costs one step.
TEST_F(StreamTest, ReadAllocReadsCallbackStreamsInBoundedSteps) {
    Recorder recorder;
    recorder.source.assign(100000, 'x');
    // Static so that the lambda can use it without a capture, which would stop it from converting
    // to a function pointer. It is reset below because the initialisation happens once per
    // process.
    static uint32_t largest;
    largest = 0;
    RwStreamCallbacks callbacks{nullptr,
                                [](void* data, void* destination, uint32_t n) -> uint32_t {
                                    auto* r = static_cast<Recorder*>(data);
                                    largest = std::max(largest, n);
                                    const uint32_t take =
                                        uint32_t(std::min<size_t>(n, r->source.size() - r->at));
                                    std::memcpy(destination, r->source.data() + r->at, take);
                                    r->at += take;
                                    return take;
                                },
                                nullptr, nullptr, &recorder};
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_CALLBACKS, RW_STREAM_READ, &callbacks);
    ASSERT_TRUE(stream);
    // With no known size the answer is yes to everything; a shortage shows up when reading.
    EXPECT_TRUE(RwByteStream_CanDeliver(stream, UINT64_MAX));
    // More than one step of at most 65536 bytes, so the pieces have to be joined in the right
    // place.
    uint8_t* bytes = RwByteStream_ReadAlloc(stream, 70000, 0);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(std::all_of(bytes, bytes + 70000, [](uint8_t b) { return b == 'x'; }));
    RwKernel_Free(bytes);
    // Only 30000 bytes remain. They are read, the shortage is noticed, and the partial buffer is
    // not returned.
    EXPECT_EQ(RwByteStream_ReadAlloc(stream, 0x7FFFFFFF, 0), nullptr);
    expectFault(0, RW_ERR_SHORT_READ);
    EXPECT_EQ(recorder.at, recorder.source.size());
    EXPECT_LE(largest, 65536u);
    RwByteStream_Close(stream, nullptr);

    test::ByteBuilder four;
    four.u32(7);
    EXPECT_EQ(RwByteStream_ReadAlloc(reader(four), 5, 0), nullptr);  // refused before reading
    expectFault(0, RW_ERR_SHORT_READ);
}

TEST_F(StreamTest, StringChunkBodiesArePaddedToFour) {
    struct Case {
        // The body holds the text and at least one zero, rounded up to 4: "abc" makes 4, while
        // "abcd" makes 5 and is padded to 8. Null is written like an empty text.
        const char* text;
        uint32_t body;
    } cases[] = {{"abc", 4}, {"abcd", 8}, {nullptr, 4}, {"", 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(RwString_GetStreamSize(c.text), c.body);
        RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        ASSERT_TRUE(RwString_WriteChunk(c.text, out));
        test::ByteBuilder expected;
        // A std::string cannot be built from a null pointer.
        const std::string text = c.text ? c.text : "";
        expected.chunk(RW_CHUNK_STRING, c.body).text(text).zeros(c.body - text.size());
        EXPECT_EQ(written(out), expected.bytes()) << text;
    }
}

// Four chunks read one after the other, so each read must also consume its padding or the next one
// would start in the wrong place.
TEST_F(StreamTest, StringChunkReadsIntoNewOrCallerBuffers) {
    test::ByteBuilder bytes;
    bytes.chunk(RW_CHUNK_STRUCT, 4).u32(9);  // skipped on the way
    bytes.chunk(RW_CHUNK_STRING, 8).text("abcde").zeros(3);
    bytes.chunk(RW_CHUNK_STRING, 4).text("wxyz");  // no terminator in the body
    // 0x0169 has the low byte 0x69, which is 'i'; the high byte is dropped.
    bytes.chunk(RW_CHUNK_STRING16, 8).u16('H').u16(0x0169).u16('!').u16(0);
    RwByteStream* stream = reader(bytes);

    char* text = RwString_ReadChunk(nullptr, stream);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text, "abcde");
    // A text read without a caller buffer is a kernel allocation that the caller must free.
    RwKernel_Free(text);

    char name[RW_STRING_CALLER_BUFFER_BYTES];
    // Filled with a letter, so that a terminator the reader fails to add would show in the
    // comparison.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(RwString_ReadChunk(name, stream), name);
    EXPECT_STREQ(name, "wxyz");

    text = RwString_ReadChunk(nullptr, stream);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text, "Hi!");  // low bytes of the 16-bit units
    RwKernel_Free(text);
}

TEST_F(StreamTest, StringChunkLongerThanTheCallerBufferFails) {
    const std::string longest(32, 'n');
    test::ByteBuilder bytes;
    // 32 characters and a zero make 33, padded to 36. The next chunk has the same body length but
    // 33 characters, so it is the text and not the body that decides whether the buffer is large
    // enough.
    bytes.chunk(RW_CHUNK_STRING, 36).text(longest).zeros(4);
    bytes.chunk(RW_CHUNK_STRING, 36).text(longest).text("n").zeros(3);
    RwByteStream* stream = reader(bytes);
    char name[RW_STRING_CALLER_BUFFER_BYTES];
    ASSERT_TRUE(RwString_ReadChunk(name, stream, sizeof name));
    EXPECT_EQ(std::string(name), longest);
    EXPECT_FALSE(RwString_ReadChunk(name, stream, sizeof name));
    expectFault(0, RW_ERR_NAME_TOO_LONG);
}

TEST_F(StreamTest, StringChunkRefusesBadVersionsAndBogusLengths) {
    test::ByteBuilder old;
    // The stamp unpacks to 0x34000, below the accepted versions, so the text is not read although
    // it is well formed.
    old.chunk(RW_CHUNK_STRING, 4, 0x340).text("abc").zeros(1);
    EXPECT_FALSE(RwString_ReadChunk(nullptr, reader(old)));
    expectFault(0, RW_ERR_BAD_VERSION);

    // Claims 4 GB: fails at the end of the data without allocating that much.
    test::ByteBuilder bogus;
    bogus.chunk(RW_CHUNK_STRING, 0xFFFFFFF0u).text("abcdefgh");
    EXPECT_FALSE(RwString_ReadChunk(nullptr, reader(bogus)));
    expectFault(RW_OWNER_CORE, RW_CORE_END_OF_STREAM);
}

}  // namespace
