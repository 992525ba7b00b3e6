#include "shell/backend/gtk/gtk_print.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace plix::shell::gtk {
namespace {

std::string setting(GtkPrintSettings* settings, const char* key) {
  const char* value = gtk_print_settings_get(settings, key);
  return value ? value : "(none)";
}

// Without a folder of its own, GTK's "Print to File" offers the program's working directory.
TEST(PrintSettings, TheFirstDialogSavesIntoTheProgramsFolderInDocuments) {
  const auto documents = std::filesystem::path(testing::TempDir()) / "print_settings_docs";
  std::filesystem::remove_all(documents);
  const auto folder = documents / "PLIX CARDWRIGHT";
  GtkPrintSettings* first = next_print_settings(nullptr, folder.string());
  EXPECT_EQ(setting(first, GTK_PRINT_SETTINGS_OUTPUT_DIR), "file://" + documents.string() + "/PLIX%20CARDWRIGHT");
  EXPECT_EQ(setting(first, GTK_PRINT_SETTINGS_OUTPUT_URI), "(none)");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  g_object_unref(first);
}

// The back pass of a job: the folder and the printer of the front pass, a file of its own, and
// the paper the page names for it.
TEST(PrintSettings, TheBackPassStartsWhereTheFrontPassSaved) {
  GtkPrintSettings* front = gtk_print_settings_new();
  gtk_print_settings_set_printer(front, "Print to File");
  gtk_print_settings_set(front, GTK_PRINT_SETTINGS_OUTPUT_URI, "file:///home/asha/Cards/front%20sheets.pdf");
  gtk_print_settings_set(front, GTK_PRINT_SETTINGS_OUTPUT_DIR, "file:///home/asha/Documents/PLIX%20CARDWRIGHT");
  gtk_print_settings_set(front, GTK_PRINT_SETTINGS_PAPER_FORMAT, "iso_a4");
  gtk_print_settings_set(front, GTK_PRINT_SETTINGS_PAGE_RANGES, "1-2");
  gtk_print_settings_set(front, GTK_PRINT_SETTINGS_PRINT_PAGES, "ranges");

  GtkPrintSettings* back = next_print_settings(front, "");
  EXPECT_EQ(setting(back, GTK_PRINT_SETTINGS_OUTPUT_DIR), "file:///home/asha/Cards");
  EXPECT_EQ(setting(back, GTK_PRINT_SETTINGS_OUTPUT_URI), "(none)");
  EXPECT_EQ(setting(back, GTK_PRINT_SETTINGS_PRINTER), "Print to File");
  for (const char* key : {GTK_PRINT_SETTINGS_PAPER_FORMAT, GTK_PRINT_SETTINGS_PAGE_RANGES,
                          GTK_PRINT_SETTINGS_PRINT_PAGES}) {
    EXPECT_EQ(setting(back, key), "(none)") << key;
  }
  // The front pass's own settings are left as they were.
  EXPECT_EQ(setting(front, GTK_PRINT_SETTINGS_OUTPUT_URI), "file:///home/asha/Cards/front%20sheets.pdf");
  g_object_unref(back);
  g_object_unref(front);
}

}  // namespace
}  // namespace plix::shell::gtk
