#pragma once

// What the DocumentManager needs of a book's annotation side file: the
// library subsystem implements it over its tagged record store. One file
// per book path is shared by counted references; when the last one goes,
// the file tells its owner before it dies.

#include <cstdint>
#include <string_view>

namespace nubrio {

class AnnotationFile;
class TextString;

class AnnotationFileOwner {
 public:
  // The file is about to be deleted.
  virtual void ForgetAnnotationFile(AnnotationFile& file) = 0;

 protected:
  ~AnnotationFileOwner() = default;
};

class AnnotationFile {
 public:
  AnnotationFile() = default;
  AnnotationFile(const AnnotationFile&) = delete;
  AnnotationFile& operator=(const AnnotationFile&) = delete;

  void AddReference() { ++m_referenceCount; }
  // At zero the owner forgets the file, then it is deleted; true then.
  bool Release();
  [[nodiscard]] uint32_t ReferenceCount() const { return m_referenceCount; }

  // Opens the side file of the book at bookPath (creating it when create is
  // set), with the book's Palm database name; 0 on success.
  [[nodiscard]] virtual int OpenOrCreate(const TextString& bookPath, std::string_view databaseName, bool create) = 0;
  // The book path it was opened for.
  [[nodiscard]] virtual const TextString& GetPath() const = 0;

  void SetOwner(AnnotationFileOwner* owner) { m_owner = owner; }

 protected:
  virtual ~AnnotationFile() = default;

 private:
  uint32_t m_referenceCount = 1;
  AnnotationFileOwner* m_owner = nullptr;
};

}  // namespace nubrio
