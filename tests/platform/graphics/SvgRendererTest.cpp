// The SVG renderer, the helper process that draws SVG documents: documents
// that end it, renderers that fail in every way a process can, and the
// renderer ending itself when idle, each leaving the program able to draw
// the next document.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "PictureTestFiles.h"
#include "platform/core/Stream.h"
#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/SvgImage.h"
#include "platform/graphics/SvgRenderer.h"

using namespace std::chrono_literals;

namespace {

std::vector<uint8_t> Bytes(const std::string& Text) { return {Text.begin(), Text.end()}; }

std::string TextAtSize(const std::string& FontSize) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\"><text x=\"0\" y=\"10\" font-size=\"" +
         FontSize + "\">Ab</text></svg>";
}

// The message of the EInvalidGraphic that drawing Document raises; empty
// when it draws.
std::string Refusal(const std::string& Document) {
  try {
    RenderSvg(Bytes(Document), "SVG image", TSvgFit::Natural);
    return "";
  } catch (const EInvalidGraphic& e) {
    return e.Message();
  }
}

// Every test leaves the renderer as the program uses it.
class SvgRendererTest : public testing::Test {
 protected:
  void TearDown() override { SetSvgRendererSettings({}); }

  // The ordinary document draws: whatever came before, the program can
  // still draw.
  static void ExpectDrawsAgain() {
    const TSvgDrawing drawing = RenderSvg(Bytes(pictest::TwoSquaresSvg()), "SVG image", TSvgFit::Natural);
    EXPECT_EQ(drawing.Image.Width(), 20);
    EXPECT_EQ(drawing.Image.Pixel(2, 5), (TRgba{255, 0, 0, 255}));
  }
};

// Documents that the system's SVG library cannot draw safely.
struct THostileCase {
  const char* Name;
  std::string Document;
  bool Draws;  // whether it still gives a picture (its text left out)
};

class SvgHostileDocuments : public SvgRendererTest, public testing::WithParamInterface<THostileCase> {};

TEST_P(SvgHostileDocuments, CostTheDrawingAtMost) {
  const THostileCase& c = GetParam();
  TSvgImage svg;
  TMemoryStream stream(Bytes(c.Document));
  if (c.Draws) {
    svg.LoadFromStream(stream);
    EXPECT_EQ(svg.Width(), 20);
  } else {
    try {
      svg.LoadFromStream(stream);
      FAIL() << "the document loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(e.Message().find("The SVG image cannot be drawn: the SVG renderer stopped (signal"),
                std::string::npos)
          << e.Message();
    }
    EXPECT_TRUE(svg.Empty());
  }
  ExpectDrawsAgain();
}

INSTANTIATE_TEST_SUITE_P(
    Text, SvgHostileDocuments,
    testing::Values(
        // The library aborts: a text size no font can be made at.
        THostileCase{"SizeNoFontTakes", TextAtSize("1e9"), false},
        THostileCase{"SizeBeyondAnyNumberOfPixels", TextAtSize("1e30"), false},
        // It draws, and loses the font that failed to be made: in the
        // renderer, which ends and gives its memory back.
        THostileCase{"SizeFontsDoNotReach", TextAtSize("100000"), true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Renderers that fail: each drawing fails with a message saying how, in
// time, and the renderer the program ships draws the next document.
struct TFailingRendererCase {
  const char* Name;
  std::vector<std::string> Command;
  std::string Message;  // part of the drawing's EInvalidGraphic
};

class SvgFailingRenderers : public SvgRendererTest, public testing::WithParamInterface<TFailingRendererCase> {};

TEST_P(SvgFailingRenderers, FailTheDrawingOnly) {
  const TFailingRendererCase& c = GetParam();
  SetSvgRendererSettings({c.Command, 500ms});
  const auto began = std::chrono::steady_clock::now();
  const std::string refusal = Refusal(pictest::TwoSquaresSvg());
  EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
  EXPECT_NE(refusal.find("The SVG image cannot be drawn: " + c.Message), std::string::npos) << refusal;

  SetSvgRendererSettings({});
  ExpectDrawsAgain();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SvgFailingRenderers,
    testing::Values(
        TFailingRendererCase{"NotInstalled", {"/nonexistent/svg-render"}, "cannot start the SVG renderer"},
        TFailingRendererCase{"EndsAtOnce", {"/bin/false"}, "the SVG renderer stopped (exit code 1)"},
        // Ending cleanly is how an idle renderer ends; one that does so at
        // every request is still not waited for twice.
        TFailingRendererCase{"EndsCleanlyAtOnce", {"/bin/true"}, "the SVG renderer stopped (exit code 0)"},
        TFailingRendererCase{"NeverAnswers", {"/bin/sleep", "30"}, "the drawing took longer than 500 ms"},
        // It sends the request back: not an answer.
        TFailingRendererCase{"EchoesTheRequest", {"/bin/cat"}, "the SVG renderer's answer is broken"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A renderer that ended itself for being idle is started again unseen.
TEST_F(SvgRendererTest, AnIdleRendererEndsAndTheNextDrawingStartsAnother) {
  SetSvgRendererSettings({{SvgRendererProgram(), "--idle-ms=50"}, 10s});
  ExpectDrawsAgain();
  std::this_thread::sleep_for(300ms);
  ExpectDrawsAgain();
}

TEST_F(SvgRendererTest, SizesAndFits) {
  // Twice as wide as high.
  const std::vector<uint8_t> document = Bytes(pictest::TwoSquaresSvg());
  const struct {
    const char* Name;
    TSvgFit Fit;
    int Width, Height;
    int DrawnWidth, DrawnHeight;
  } cases[] = {
      {"natural", TSvgFit::Natural, 0, 0, 20, 10},
      {"exact, other proportions", TSvgFit::Exact, 30, 30, 30, 30},
      {"within a square", TSvgFit::Within, 30, 30, 30, 15},
      {"within a tall box", TSvgFit::Within, 8, 100, 8, 4},
  };
  for (const auto& c : cases) {
    const TSvgDrawing drawing = RenderSvg(document, "SVG image", c.Fit, c.Width, c.Height);
    EXPECT_EQ(drawing.Image.Width(), c.DrawnWidth) << c.Name;
    EXPECT_EQ(drawing.Image.Height(), c.DrawnHeight) << c.Name;
    EXPECT_EQ(drawing.NaturalWidth, 20) << c.Name;
  }
  EXPECT_THROW(RenderSvg(document, "SVG image", TSvgFit::Within, 0, 0), EInvalidGraphicOperation);
  EXPECT_THROW(RenderSvg(document, "SVG image", TSvgFit::Exact, 16385, 4), EInvalidGraphicOperation);
}

// Threads share the one renderer; each gets its own drawing.
TEST_F(SvgRendererTest, DrawingsFromSeveralThreadsEachGetTheirOwn) {
  const std::vector<uint8_t> document = Bytes(pictest::TwoSquaresSvg());
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        const int side = 8 + t * 10 + i;
        const TSvgDrawing drawing = RenderSvg(document, "SVG image", TSvgFit::Exact, side, side);
        if (drawing.Image.Width() != side || drawing.Image.Height() != side) ++wrong[t];
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
