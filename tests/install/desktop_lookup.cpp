// Finds what a package installed the way the desktop does: the launcher entry by its desktop id
// through GIO, and the icon through GTK's icon theme at the sizes asked for, in the folders that
// XDG_DATA_DIRS names.
//   desktop_lookup <desktop id> <size>...
// Prints "entry <file>", "exec <command line>" and "icon <name>", then "icon <size> <file>" for
// each size; exits with 1 at the first thing not found.
#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: desktop_lookup <desktop id> <size>...\n");
    return 2;
  }
  GDesktopAppInfo* entry = g_desktop_app_info_new(argv[1]);
  if (entry == nullptr) {
    std::printf("no entry %s\n", argv[1]);
    return 1;
  }
  std::printf("entry %s\n", g_desktop_app_info_get_filename(entry));
  std::printf("exec %s\n", g_app_info_get_commandline(G_APP_INFO(entry)));
  gchar* icon_name = g_desktop_app_info_get_string(entry, "Icon");
  std::printf("icon %s\n", icon_name ? icon_name : "");

  // A theme of its own reads the icon folders of the data folders, with no screen needed.
  GtkIconTheme* theme = gtk_icon_theme_new();
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    GtkIconInfo* icon =
        icon_name ? gtk_icon_theme_lookup_icon(theme, icon_name, size, static_cast<GtkIconLookupFlags>(0)) : nullptr;
    if (icon == nullptr) {
      std::printf("no icon %d\n", size);
      return 1;
    }
    std::printf("icon %d %s\n", size, gtk_icon_info_get_filename(icon));
    g_object_unref(icon);
  }
  g_object_unref(theme);
  g_free(icon_name);
  g_object_unref(entry);
  return 0;
}
