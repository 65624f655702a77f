// The libharu writer end to end, checked with poppler-utils and qpdf: page boxes, the embedded
// fonts read back as typed, the standard fonts with WinAnsi (straight apostrophes) when the
// embedded ones do not load, the document's /ID, and failures that must never come out as a PDF.
#include "retainer/documents/pdf_writer.h"

#include <gtest/gtest.h>

#include "test_support/document_test_support.h"
#include "retainer/documents/embedded_font.h"

namespace tv {
namespace {

using namespace documents_testing;

PdfPages sample_pages(const PdfFonts& fonts) {
  PdfOps ops;
  PdfPages pages;
  pdf_text(ops, fonts, PdfWeight::Bold, 26.0f, 16.0f, 276.0f, "Invoice");
  pdf_text(ops, fonts, PdfWeight::Regular, 10.0f, 16.0f, 266.0f, "O'Brien `quoted` (a) \\ test");
  pdf_text(ops, fonts, PdfWeight::Regular, 10.0f, 16.0f, 256.0f, std::string("cut\0here", 8));
  pdf_text(ops, fonts, PdfWeight::Regular, 9.0f, 16.0f, 246.0f, "€1,234.50 ₹9.00 zł5.00 Flat");
  pdf_text(ops, fonts, PdfWeight::Bold, 9.0f, 16.0f, 236.0f, "Zoë Ørsted · Łódź · Ελένη · Иван");
  pdf_line(ops, 230.0f, 230.0f);
  pdf_finish_page(pages, ops);
  pdf_text(ops, fonts, PdfWeight::Regular, 10.0f, 16.0f, 276.0f, "Second page");
  pdf_finish_page(pages, ops);
  return pages;
}

// The two halves of the trailer's /ID as qpdf shows them ("/ID [ <hex> <hex> ]").
std::vector<std::string> trailer_id(const std::string& pdf) {
  const std::string trailer = run_tool({"qpdf", "--show-object=trailer", pdf}).out;
  std::vector<std::string> halves;
  const auto at = trailer.find("/ID [");
  for (auto open = trailer.find('<', at); at != std::string::npos && open < trailer.find(']', at);
       open = trailer.find('<', open + 1)) {
    halves.push_back(trailer.substr(open + 1, trailer.find('>', open) - open - 1));
  }
  return halves;
}

TEST(PdfWriter, WritesPagesFontsAndTexts) {
  auto writer = PdfWriter::create("Invoice Nº5 (€)");
  ASSERT_TRUE(writer.ok()) << writer.error();
  const PdfFonts fonts = (*writer)->add_fonts(dejavu_sans_font_bytes(), dejavu_sans_bold_font_bytes());
  ASSERT_TRUE(fonts.is_embedded());
  auto bytes = (*writer)->save(sample_pages(fonts));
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

  // Both faces embedded as subsets, and no standard font at all.
  const ToolRun fonts_out = run_tool({"pdffonts", pdf});
  ASSERT_EQ(fonts_out.exit_code, 0);
  EXPECT_NE(fonts_out.out.find("HPDFAA+DejaVuSans,Book"), std::string::npos) << fonts_out.out;
  EXPECT_NE(fonts_out.out.find("HPDFAB+DejaVuSans-Bold,Bold"), std::string::npos) << fonts_out.out;
  EXPECT_EQ(fonts_out.out.find("Helvetica"), std::string::npos) << fonts_out.out;
  EXPECT_EQ(bytes->find("Helvetica"), std::string::npos);

  const ToolRun text = run_tool({"pdftotext", "-layout", pdf, "-"});
  ASSERT_EQ(text.exit_code, 0);
  EXPECT_NE(text.out.find("O'Brien `quoted` (a) \\ test"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("cut?here"), std::string::npos);
  EXPECT_NE(text.out.find("€1,234.50 ₹9.00 zł5.00 Flat"), std::string::npos);
  EXPECT_NE(text.out.find("Zoë Ørsted · Łódź · Ελένη · Иван"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Second page"), std::string::npos);

  const ToolRun check = run_tool({"qpdf", "--check", pdf});
  EXPECT_EQ(check.exit_code, 0) << check.out;
  EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
}

TEST(PdfWriter, TheIdFollowsTheDocument) {
  struct Case {
    std::string title;
    std::string text;
  };
  const Case cases[] = {{"Invoice INV-1", "Acme"}, {"Invoice INV-1", "Acme"}, {"Invoice INV-2", "Acme"},
                        {"Invoice INV-1", "Acme Ltd"}};
  TempFolder dir;
  std::vector<std::vector<std::string>> ids;
  for (const Case& c : cases) {
    auto writer = PdfWriter::create(c.title);
    ASSERT_TRUE(writer.ok());
    const PdfFonts fonts = (*writer)->add_fonts(dejavu_sans_font_bytes(), dejavu_sans_bold_font_bytes());
    PdfOps ops;
    PdfPages pages;
    pdf_text(ops, fonts, PdfWeight::Regular, 10.0f, 16.0f, 276.0f, c.text);
    pdf_finish_page(pages, ops);
    auto bytes = (*writer)->save(pages);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    write_bytes(dir / "id.pdf", *bytes);
    ids.push_back(trailer_id((dir / "id.pdf").string()));
    // Two equal halves of 16 bytes each, as a new file's identifier is.
    ASSERT_EQ(ids.back().size(), 2u);
    EXPECT_EQ(ids.back()[0].size(), 32u);
    EXPECT_EQ(ids.back()[0], ids.back()[1]);
  }
  EXPECT_EQ(ids[0], ids[1]);
  EXPECT_NE(ids[0], ids[2]);
  EXPECT_NE(ids[0], ids[3]);
}

TEST(PdfWriter, UnparsableFontsFallBackToTheStandardPair) {
  const std::string font = std::string(dejavu_sans_font_bytes());
  const std::string bold = std::string(dejavu_sans_bold_font_bytes());
  std::string flipped = font;
  flipped[flipped.size() / 2] ^= 0x5A;
  std::string collection = font;
  collection.replace(0, 4, "ttcf");
  const std::string broken[] = {"", "not a font", font.substr(0, 4096), font.substr(0, font.size() - 1),
                                std::string(2000, '\0'), flipped, collection};
  for (const std::string& bytes : broken) {
    auto writer = PdfWriter::create("Invoice");
    ASSERT_TRUE(writer.ok());
    // The bold font is not added without the regular one.
    const PdfFonts fonts = (*writer)->add_fonts(bytes, bold);
    EXPECT_FALSE(fonts.is_embedded()) << bytes.size();
    EXPECT_FALSE((*writer)->add_image("\x89PNG\r\n\x1a\nbroken"));
    EXPECT_FALSE((*writer)->add_image("GIF89a"));
    auto saved = (*writer)->save(sample_pages(fonts));
    ASSERT_TRUE(saved.ok()) << saved.error();
    TempFolder dir;
    write_bytes(dir / "b.pdf", *saved);
    const ToolRun fonts_out = run_tool({"pdffonts", (dir / "b.pdf").string()});
    EXPECT_EQ(fonts_out.out.find("DejaVu"), std::string::npos) << fonts_out.out;
    EXPECT_NE(fonts_out.out.find("Helvetica-Bold                       Type 1            WinAnsi          no"),
              std::string::npos)
        << fonts_out.out;
    const ToolRun text = run_tool({"pdftotext", (dir / "b.pdf").string(), "-"});
    EXPECT_NE(text.out.find("EUR1,234.50 ?9.00 zl5.00 Flat"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Zoe Orsted ? Lodz ? ????? ? ????"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("O'Brien `quoted` (a) \\ test"), std::string::npos) << text.out;
  }

  // A bold font that does not load leaves the bold texts in the regular face.
  auto writer = PdfWriter::create("Invoice");
  ASSERT_TRUE(writer.ok());
  const PdfFonts fonts = (*writer)->add_fonts(font, "not a font");
  ASSERT_TRUE(fonts.is_embedded());
  EXPECT_EQ(fonts.runs(PdfWeight::Bold, 9.0f, "Zoë").at(0).font, PdfFont::Sans);
  auto saved = (*writer)->save(sample_pages(fonts));
  ASSERT_TRUE(saved.ok()) << saved.error();
  TempFolder dir;
  write_bytes(dir / "c.pdf", *saved);
  const ToolRun fonts_out = run_tool({"pdffonts", (dir / "c.pdf").string()});
  EXPECT_NE(fonts_out.out.find("HPDFAA+DejaVuSans,Book"), std::string::npos) << fonts_out.out;
  EXPECT_EQ(fonts_out.out.find("Bold"), std::string::npos) << fonts_out.out;
  EXPECT_NE(run_tool({"pdftotext", (dir / "c.pdf").string(), "-"}).out.find("Zoë Ørsted · Łódź · Ελένη · Иван"),
            std::string::npos);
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
    pdf_text(ops, standard_pdf_fonts(), PdfWeight::Regular, 10.0f, 16.0f, 200.0f, "after the logo");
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

// The logo is embedded in the colours its file holds: 16-bit samples without a gamma chunk (the
// codec's stripped logos) are sRGB like 8-bit ones, not linear light to be brightened once more
// (#1F6FEB came out #62AFF6).
TEST(PdfWriter, ALogoKeepsItsOwnColours) {
  struct Case {
    const char* name;
    std::string png;
    std::vector<unsigned> want;
  };
  const Case cases[] = {
      {"8-bit RGB", png_of_samples(4, 2, 8, {0x1F, 0x6F, 0xEB}), {0x1F, 0x6F, 0xEB}},
      {"16-bit RGB", png_of_samples(4, 2, 16, {0x1F1F, 0x6F6F, 0xEBEB}), {0x1F, 0x6F, 0xEB}},
      {"16-bit RGBA", png_of_samples(4, 2, 16, {0x1F1F, 0x6F6F, 0xEBEB, 0xFFFF}), {0x1F, 0x6F, 0xEB}},
      {"16-bit grey", png_of_samples(4, 2, 16, {0x4444}), {0x44, 0x44, 0x44}},
      {"16-bit grey and alpha", png_of_samples(4, 2, 16, {0x4444, 0x8000}), {0x44, 0x44, 0x44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto writer = PdfWriter::create("Invoice");
    ASSERT_TRUE(writer.ok());
    const auto size = (*writer)->add_image(c.png);
    ASSERT_TRUE(size.has_value());
    PdfOps ops{PdfImageOp{16.0f, 258.0f, 1.0f, size->width_px, size->height_px}};
    PdfPages pages;
    pdf_finish_page(pages, ops);
    auto bytes = (*writer)->save(pages);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    TempFolder dir;
    write_bytes(dir / "logo.pdf", *bytes);
    const std::vector<unsigned> got = first_image_pixel(dir / "logo.pdf");
    ASSERT_EQ(got.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.want[i], 1) << "channel " << i;
  }
}

TEST(PdfWriter, AFontNotAddedIsAFailureNotABlankPage) {
  auto writer = PdfWriter::create("Invoice");
  ASSERT_TRUE(writer.ok());
  auto bytes = (*writer)->save(sample_pages(built_in_pdf_fonts()));
  ASSERT_FALSE(bytes.ok());
  EXPECT_NE(bytes.error().find(kPdfBuildFailedText), std::string::npos);
}

}  // namespace
}  // namespace tv
