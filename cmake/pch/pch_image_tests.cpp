// The unit that makes the image_tests family's precompiled header (cmake/precompiled_headers.cmake).
