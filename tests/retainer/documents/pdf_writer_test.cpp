// The libharu writer end to end, checked with poppler-utils: page boxes, the standard fonts
// with WinAnsi (straight apostrophes), the embedded font's money texts, and failures that must
// never come out as a PDF.
#include "retainer/documents/pdf_writer.h"

#include <gtest/gtest.h>

#include "test_support/document_test_support.h"
#include "retainer/documents/embedded_font.h"

namespace tv {
namespace {

using namespace documents_testing;

PdfPages sample_pages(bool with_font) {
  PdfOps ops;
  PdfPages pages;
  pdf_text(ops, PdfFont::HelveticaBold, 26.0f, 16.0f, 276.0f, "Invoice");
  pdf_text(ops, PdfFont::Helvetica, 10.0f, 16.0f, 266.0f, "O'Brien `quoted` (a) \\ test");
  pdf_text(ops, PdfFont::Helvetica, 10.0f, 16.0f, 256.0f, std::string("cut\0here", 8));
  pdf_money_text(ops, with_font, 9.0f, 16.0f, 246.0f, "€1,234.50 ₹9.00 zł5.00 Flat");
  pdf_line(ops, 240.0f, 240.0f);
  pdf_finish_page(pages, ops);
  pdf_text(ops, PdfFont::Helvetica, 10.0f, 16.0f, 276.0f, "Second page");
  pdf_finish_page(pages, ops);
  return pages;
}

TEST(PdfWriter, WritesPagesFontsAndTexts) {
  auto writer = PdfWriter::create("Invoice Nº5 (€)");
  ASSERT_TRUE(writer.ok()) << writer.error();
  ASSERT_TRUE((*writer)->add_font(dejavu_sans_font_bytes()));
  auto bytes = (*writer)->save(sample_pages(true));
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  TempFolder dir;
  write_bytes(dir / "a.pdf", *bytes);
  const std::string pdf = (dir / "a.pdf").string();

  const ToolRun info = run_tool({"pdfinfo", "-box", pdf});
  ASSERT_EQ(info.exit_code, 0);
  EXPECT_NE(info.out.find("Title:           Invoice Nº5 (€)"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Pages:           2"), std::string::npos);
  EXPECT_NE(info.out.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos);
  EXPECT_NE(info.out.find("CropBox:             0.00     0.00   595.28   841.89"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("TrimBox:             0.00     0.00   595.28   841.89"), std::string::npos);
  // Written, not merely defaulted by the reader.
  EXPECT_NE(bytes->find("/CropBox"), std::string::npos);
  EXPECT_NE(bytes->find("/TrimBox"), std::string::npos);

  const ToolRun fonts = run_tool({"pdffonts", pdf});
  ASSERT_EQ(fonts.exit_code, 0);
  EXPECT_NE(fonts.out.find("Helvetica                            Type 1            WinAnsi          no"), std::string::npos)
      << fonts.out;
  EXPECT_NE(fonts.out.find("Helvetica-Bold                       Type 1            WinAnsi          no"), std::string::npos);
  EXPECT_NE(fonts.out.find("DejaVuSans"), std::string::npos);
  EXPECT_NE(fonts.out.find("CID TrueType      Identity-H       yes yes"), std::string::npos);

  const ToolRun text = run_tool({"pdftotext", "-layout", pdf, "-"});
  ASSERT_EQ(text.exit_code, 0);
  EXPECT_NE(text.out.find("O'Brien `quoted` (a) \\ test"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("cut?here"), std::string::npos);
  EXPECT_NE(text.out.find("€1,234.50 ₹9.00 zł5.00 Flat"), std::string::npos);
  EXPECT_NE(text.out.find("Second page"), std::string::npos);
}

TEST(PdfWriter, UnparsableFontAndImageLeaveTheDocumentUsable) {
  auto writer = PdfWriter::create("Invoice");
  ASSERT_TRUE(writer.ok());
  const std::string font = std::string(dejavu_sans_font_bytes());
  std::string flipped = font;
  flipped[flipped.size() / 2] ^= 0x5A;
  std::string collection = font;
  collection.replace(0, 4, "ttcf");
  const std::string broken[] = {"", "not a font", font.substr(0, 4096), font.substr(0, font.size() - 1),
                                std::string(2000, '\0'), flipped, collection};
  for (const std::string& bytes : broken) EXPECT_FALSE((*writer)->add_font(bytes)) << bytes.size();
  EXPECT_FALSE((*writer)->add_image("\x89PNG\r\n\x1a\nbroken"));
  EXPECT_FALSE((*writer)->add_image("GIF89a"));
  auto bytes = (*writer)->save(sample_pages(false));
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  TempFolder dir;
  write_bytes(dir / "b.pdf", *bytes);
  const ToolRun fonts = run_tool({"pdffonts", (dir / "b.pdf").string()});
  EXPECT_EQ(fonts.out.find("DejaVu"), std::string::npos) << fonts.out;
  const ToolRun text = run_tool({"pdftotext", (dir / "b.pdf").string(), "-"});
  EXPECT_NE(text.out.find("EUR1,234.50 ?9.00 zl5.00 Flat"), std::string::npos) << text.out;
}

TEST(PdfWriter, LogoWithSoftMask) {
  struct Case {
    std::string bytes;
    bool decodes;
    bool soft_mask;
  };
  const std::string rgba = make_png(40, 20, true);
  std::string damaged = rgba;
  damaged[damaged.size() - 20] ^= 0x33;  // inside the image data: the chunk's CRC no longer matches
  const Case cases[] = {
      {rgba, true, true},
      {make_png(8, 8, false), true, false},
      {damaged, false, false},
      {rgba.substr(0, rgba.size() / 2), false, false},
      {"\x89PNG\r\n\x1a\nbroken", false, false},
      {"\xFF\xD8\xFF\xE0truncated", false, false},
      {"GIF89a", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    auto writer = PdfWriter::create("Invoice");
    ASSERT_TRUE(writer.ok());
    const auto size = (*writer)->add_image(c.bytes);
    ASSERT_EQ(size.has_value(), c.decodes) << c.bytes.size();
    PdfOps ops;
    PdfPages pages;
    if (size) ops.push_back(PdfImageOp{16.0f, 258.0f, 1.0f, size->width_px, size->height_px});
    pdf_text(ops, PdfFont::Helvetica, 10.0f, 16.0f, 200.0f, "after the logo");
    pdf_finish_page(pages, ops);
    auto bytes = (*writer)->save(pages);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    TempFolder dir;
    write_bytes(dir / "logo.pdf", *bytes);
    const ToolRun images = run_tool({"pdfimages", "-list", (dir / "logo.pdf").string()});
    ASSERT_EQ(images.exit_code, 0);
    EXPECT_EQ(images.out.find(" image ") != std::string::npos, c.decodes) << images.out;
    EXPECT_EQ(images.out.find(" smask ") != std::string::npos, c.soft_mask) << images.out;
    if (c.soft_mask) {
      EXPECT_NE(images.out.find("   40    20  rgb     3   8  image"), std::string::npos) << images.out;
      EXPECT_NE(images.out.find("   40    20  gray    1   8  image"), std::string::npos) << images.out;
    }
  }
}

TEST(PdfWriter, AFontNotAddedIsAFailureNotABlankPage) {
  auto writer = PdfWriter::create("Invoice");
  ASSERT_TRUE(writer.ok());
  auto bytes = (*writer)->save(sample_pages(true));
  ASSERT_FALSE(bytes.ok());
  EXPECT_NE(bytes.error().find(kPdfBuildFailedText), std::string::npos);
}

}  // namespace
}  // namespace tv
