#include "book/sidefile/AnnotationFile.h"

namespace nubrio {

bool AnnotationFile::Release() {
  if (--m_referenceCount > 0) {
    return false;
  }
  if (m_owner != nullptr) {
    m_owner->ForgetAnnotationFile(*this);
  }
  delete this;
  return true;
}

}  // namespace nubrio
