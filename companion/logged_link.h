#pragma once
// One read or write through the link, as the form's routines make them: a failure is logged
// with the link's text for its code and the caller carries on with its buffer as it was.

#include <cstdint>

#include "companion/frm_merrow_ft.h"
#include "link/mod_fsuipc.h"

namespace merrow::companion {

// True when the bytes were read into the destination.
inline bool LinkReadLogged(frmMerrowFT& form, link::modFSUIPC& link, std::uint32_t offset,
                           std::uint32_t sizeBytes, void* destination) {
  link::LinkResult code = link::LinkResult::kOk;
  if (link.LinkRead(offset, sizeBytes, destination, code)) return true;
  form.WriteLog(link::modFSUIPC::LinkErrorText(code));
  return false;
}

// True when the server took the bytes.
inline bool LinkWriteLogged(frmMerrowFT& form, link::modFSUIPC& link, std::uint32_t offset,
                            std::uint32_t sizeBytes, const void* source) {
  link::LinkResult code = link::LinkResult::kOk;
  if (link.LinkWrite(offset, sizeBytes, source, code)) return true;
  form.WriteLog(link::modFSUIPC::LinkErrorText(code));
  return false;
}

}  // namespace merrow::companion
