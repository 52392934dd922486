#pragma once

// An empty USB bus for tests that do not script the controller: weak
// definitions of the libusb 0.1 calls, replaced by the libusb test double
// wherever a test links it.
#include <usb.h>

extern "C" {
__attribute__((weak)) void usb_init(void) {}
__attribute__((weak)) int usb_find_busses(void) { return 0; }
__attribute__((weak)) int usb_find_devices(void) { return 0; }
__attribute__((weak)) struct usb_bus *usb_get_busses(void) { return nullptr; }
__attribute__((weak)) usb_dev_handle *usb_open(struct usb_device *) { return nullptr; }
__attribute__((weak)) int usb_close(usb_dev_handle *) { return 0; }
__attribute__((weak)) int usb_get_string_simple(usb_dev_handle *, int, char *, size_t) { return -1; }
__attribute__((weak)) int usb_set_configuration(usb_dev_handle *, int) { return -1; }
__attribute__((weak)) int usb_claim_interface(usb_dev_handle *, int) { return -1; }
__attribute__((weak)) int usb_release_interface(usb_dev_handle *, int) { return -1; }
__attribute__((weak)) int usb_bulk_write(usb_dev_handle *, int, const char *, int, int) { return -19; }
__attribute__((weak)) int usb_bulk_read(usb_dev_handle *, int, char *, int, int) { return -19; }
}
