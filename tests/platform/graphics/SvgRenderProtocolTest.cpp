// The messages between the program and the SVG renderer: what each side
// takes, and what it refuses as not a message of the protocol. The program
// reads the renderer's answers after the renderer drew a document from
// outside, so an answer is checked as any outside input is.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/pixbuf/SvgRenderProtocol.h"

using namespace pixbuf;

namespace {

// Reads from Bytes as the socket would give them.
TReadExactly Reader(std::vector<uint8_t> Bytes) {
  // The read position is shared through a shared_ptr, so every copy of the returned lambda moves
  // the same position forward across calls.
  auto at = std::make_shared<size_t>(0);
  return [Bytes = std::move(Bytes), at](void* Buffer, size_t Size) {
    // Comparing the bytes left with Size keeps *at + Size from overflowing. A short read takes
    // nothing and gives false, as a socket that closed mid-message would: with 6 bytes at position
    // 4, asking for 4 fails.
    if (Bytes.size() - *at < Size) return false;
    std::memcpy(Buffer, Bytes.data() + *at, Size);
    *at += Size;
    return true;
  };
}

// Only the last pixel is set, to {1, 2, 3, 4}. A reader that drops or shifts the final pixel then
// fails the pixel check. The natural size stays 100 x 50 whatever size is drawn.
TDecoded Drawing(int Width, int Height) {
  TDecoded drawn;
  drawn.Image = TRgbaImage(Width, Height);
  drawn.Image.SetPixel(Width - 1, Height - 1, {1, 2, 3, 4});
  drawn.NaturalWidth = 100;
  drawn.NaturalHeight = 50;
  return drawn;
}

template <class T>
void Poke(std::vector<uint8_t>& Bytes, size_t At, T Value) {
  // Writes Value's bytes in host byte order. At + sizeof(T) must not pass the end of Bytes.
  std::memcpy(Bytes.data() + At, &Value, sizeof(T));
}

// Bytes with Value written over them at At.
template <class T>
std::vector<uint8_t> Poked(std::vector<uint8_t> Bytes, size_t At, T Value) {
  // Bytes arrives by value, so the caller's encoding stays as it was and each case can start from
  // a fresh one.
  Poke(Bytes, At, Value);
  return Bytes;
}

TEST(SvgRenderProtocol, ARequestReadsBackAsSent) {
  const std::vector<uint8_t> document = {'<', 's', 'v', 'g', '/', '>'};
  const std::vector<uint8_t> bytes = EncodeRenderRequest(TRenderFit::Within, 32, 24, "icon image", document);
  const std::optional<TRenderRequest> request = ReadRenderRequest(Reader(bytes));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->Fit, TRenderFit::Within);
  EXPECT_EQ(request->Width, 32);
  EXPECT_EQ(request->Height, 24);
  EXPECT_EQ(request->What, "icon image");
  EXPECT_EQ(request->Document, document);

  // Only input that holds no byte at all gives nullopt. A request cut after its first bytes throws
  // instead, as CutInTheMagic shows.
  EXPECT_FALSE(ReadRenderRequest(Reader({}))) << "the input ended before a request: no request, no error";
}

struct TBrokenRequest {
  const char* Name;
  // Break changes a valid encoded request in place. Name becomes the test's name through the
  // generator given to INSTANTIATE_TEST_SUITE_P.
  std::function<void(std::vector<uint8_t>&)> Break;
};

class SvgRenderRequests : public testing::TestWithParam<TBrokenRequest> {};

// Offsets in a request: magic 0, version 4, fit 8, width 12, height 16,
// name's length 20, document's length 24, name 32.
TEST_P(SvgRenderRequests, BrokenOnesAreRefused) {
  // A valid request with a 9-byte name and a 6-byte document, so each Break changes one thing
  // only.
  std::vector<uint8_t> bytes =
      EncodeRenderRequest(TRenderFit::Exact, 16, 16, "SVG image", std::vector<uint8_t>{'<', 's', 'v', 'g', '/', '>'});
  GetParam().Break(bytes);
  // Every broken request must throw ERenderProtocol; none may read as "no request".
  EXPECT_THROW(ReadRenderRequest(Reader(bytes)), ERenderProtocol);
}

// The document's length is 8 bytes wide at 24, which puts the name at 32. AnAnswer changes only
// the fourth magic byte. A width of 16385, a name length of 257, a height of 0 beside a width of
// 16, and a document length one past MaxImageFileBytes must all be refused.
INSTANTIATE_TEST_SUITE_P(
    Requests, SvgRenderRequests,
    testing::Values(TBrokenRequest{"CutInTheMagic", [](auto& B) { B.resize(2); }},
                    TBrokenRequest{"CutInTheDocument", [](auto& B) { B.pop_back(); }},
                    TBrokenRequest{"AnAnswer", [](auto& B) { B[3] = 'A'; }},
                    TBrokenRequest{"OtherVersion", [](auto& B) { Poke<uint32_t>(B, 4, 2); }},
                    TBrokenRequest{"UnknownFit", [](auto& B) { Poke<uint32_t>(B, 8, 7); }},
                    TBrokenRequest{"NegativeWidth", [](auto& B) { Poke<int32_t>(B, 12, -16); }},
                    TBrokenRequest{"WidthWithoutHeight", [](auto& B) { Poke<int32_t>(B, 16, 0); }},
                    TBrokenRequest{"WiderThanAnyPicture", [](auto& B) { Poke<int32_t>(B, 12, 16385); }},
                    TBrokenRequest{"NameTooLong", [](auto& B) { Poke<uint32_t>(B, 20, 257); }},
                    TBrokenRequest{"DocumentTooLong",
                                   [](auto& B) { Poke<uint64_t>(B, 24, uint64_t{MaxImageFileBytes} + 1); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Answers as the program reads them after asking for 4 x 2 pixels.
struct TAnswerCase {
  const char* Name;
  // The fit the program asked for; the size asked for is 4 x 2 in every case.
  TRenderFit Fit;
  std::function<std::vector<uint8_t>()> Answer;
  // Whether ReadRenderAnswer must take the bytes; when false it must throw.
  bool Valid;
};

class SvgRenderAnswers : public testing::TestWithParam<TAnswerCase> {};

// Offsets in a drawn answer: magic 0, version 4, status 8, natural width
// 12, natural height 16, width 20, height 24, pixels 28.
TEST_P(SvgRenderAnswers, OnlyWholeAnswersOfTheSizeAskedForAreTaken) {
  const TAnswerCase& c = GetParam();
  const std::vector<uint8_t> bytes = c.Answer();
  if (!c.Valid) {
    // An answer that is not one is an error, never a refusal and never an empty result.
    EXPECT_THROW(ReadRenderAnswer(Reader(bytes), c.Fit, 4, 2), ERenderProtocol);
    return;
  }
  const TRenderAnswer answer = ReadRenderAnswer(Reader(bytes), c.Fit, 4, 2);
  ASSERT_TRUE(answer.Drawn);
  // Both checks hold whatever size was drawn: the natural width comes from Drawing, and the last
  // pixel is the corner that Drawing marked.
  EXPECT_EQ(answer.Drawn->NaturalWidth, 100);
  EXPECT_EQ(answer.Drawn->Image.Pixel(answer.Drawn->Image.Width() - 1, answer.Drawn->Image.Height() - 1),
            (TRgba{1, 2, 3, 4}));
}

// Exact takes only 4 x 2. Within takes a drawing that fits inside 4 x 2, so 2 x 2 passes and 5 x 2
// fails. Width 0 poked at 20 and height -2 poked at 24 are refused. Unlike ReadRenderRequest,
// empty input throws here, and so do the request's own bytes, version 0 and status 9.
INSTANTIATE_TEST_SUITE_P(
    Answers, SvgRenderAnswers,
    testing::Values(
        TAnswerCase{"ExactSize", TRenderFit::Exact, [] { return EncodeDrawnAnswer(Drawing(4, 2)); }, true},
        TAnswerCase{"SmallerWithin", TRenderFit::Within, [] { return EncodeDrawnAnswer(Drawing(2, 2)); }, true},
        TAnswerCase{"SmallerWhereExactWasAsked", TRenderFit::Exact, [] { return EncodeDrawnAnswer(Drawing(2, 2)); },
                    false},
        TAnswerCase{"LargerWithin", TRenderFit::Within, [] { return EncodeDrawnAnswer(Drawing(5, 2)); }, false},
        TAnswerCase{"NoPixels", TRenderFit::Within,
                    [] { return Poked(EncodeDrawnAnswer(Drawing(2, 2)), 20, int32_t{0}); }, false},
        TAnswerCase{"NegativeHeight", TRenderFit::Within,
                    [] { return Poked(EncodeDrawnAnswer(Drawing(2, 2)), 24, int32_t{-2}); }, false},
        TAnswerCase{"CutInThePixels", TRenderFit::Exact,
                    [] {
                      auto b = EncodeDrawnAnswer(Drawing(4, 2));
                      // Drops the last byte of the 4 x 2 pixels, which end the answer.
                      b.pop_back();
                      return b;
                    },
                    false},
        TAnswerCase{"CutInTheHeader", TRenderFit::Exact,
                    [] {
                      auto b = EncodeDrawnAnswer(Drawing(4, 2));
                      // 14 bytes end two bytes into the natural width at offset 12.
                      b.resize(14);
                      return b;
                    },
                    false},
        TAnswerCase{"Nothing", TRenderFit::Exact, [] { return std::vector<uint8_t>{}; }, false},
        TAnswerCase{"TheRequestEchoed", TRenderFit::Exact,
                    [] { return EncodeRenderRequest(TRenderFit::Exact, 4, 2, "SVG image", {}); }, false},
        TAnswerCase{"OtherVersion", TRenderFit::Exact,
                    [] { return Poked(EncodeDrawnAnswer(Drawing(4, 2)), 4, uint32_t{0}); }, false},
        TAnswerCase{"UnknownStatus", TRenderFit::Exact,
                    [] { return Poked(EncodeDrawnAnswer(Drawing(4, 2)), 8, uint32_t{9}); }, false},
        TAnswerCase{"RefusalWithoutReason", TRenderFit::Exact, [] { return EncodeRefusedAnswer(""); }, false},
        TAnswerCase{"RefusalTooLong", TRenderFit::Exact,
                    [] {
                      // The 4 bytes at 12 hold the reason's length, here set one past
                      // MaxRenderMessageBytes while only one byte of reason follows.
                      return Poked(EncodeRefusedAnswer("x"), 12, static_cast<uint32_t>(MaxRenderMessageBytes + 1));
                    },
                    false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(SvgRenderProtocol, ARefusalGivesItsReason) {
  const std::vector<uint8_t> bytes = EncodeRefusedAnswer("The SVG image is damaged: no root");
  // The size asked for is 0 x 0, yet the refusal is read; only drawn answers are checked against
  // the size.
  const TRenderAnswer answer = ReadRenderAnswer(Reader(bytes), TRenderFit::Exact, 0, 0);
  EXPECT_FALSE(answer.Drawn);
  EXPECT_EQ(answer.Refusal, "The SVG image is damaged: no root");
}

}  // namespace
