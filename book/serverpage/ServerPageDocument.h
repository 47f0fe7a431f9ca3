#pragma once

// ServerPageDocument: the document a server-side page shows, whose text is
// what its script writes. The text stream holds the pieces written so far
// and, when a reader wants text beyond them, runs the script further, so a
// long page shows while its script still runs. The server object keeps the
// document the page came from, which answers its scripts' database
// requests and the stream's requests for other sections.

#include <cstdint>
#include <memory>
#include <vector>

#include "book/document/Document.h"
#include "book/stream/MemoryTextStream.h"
#include "script/server/ServerObject.h"

namespace nubrio {

class ServerContext;

// The server object of a page from a document.
class PageServerObject final : public ServerObject {
 public:
  PageServerObject(ServerContext& context, RefPtr<Document> source);
  [[nodiscard]] Document* GetCurrentDocument() override { return m_source.Get(); }

 private:
  RefPtr<Document> m_source;
};

class ServerPageDocument final : public Document {
 public:
  // Takes the server object, whose run may still be going.
  [[nodiscard]] static RefPtr<Document> Create(std::unique_ptr<PageServerObject> server);

  [[nodiscard]] bool HasBinaryContent() override { return false; }
  [[nodiscard]] RefPtr<BookResource> OpenResourceByNumber(uint32_t /*number*/) override { return {}; }
  [[nodiscard]] TextStream* GetReader() override { return &m_stream; }
  [[nodiscard]] bool CreateItemSource(ItemSource*& source, Paginator** paginator) override;
  [[nodiscard]] bool IsDatabase() override { return false; }

  [[nodiscard]] PageServerObject& GetServer() { return *m_server; }

 private:
  // Runs the page's script when the stream needs more text.
  class Producer final : public TextProducer {
   public:
    explicit Producer(ServerPageDocument& page) : m_page(page) {}
    [[nodiscard]] bool ProduceMore(MemoryTextStream& stream) override;

   private:
    ServerPageDocument& m_page;
  };

  explicit ServerPageDocument(std::unique_ptr<PageServerObject> server);
  ~ServerPageDocument() override;

  // Moves the pieces written so far into the stream; false when one cannot
  // be stored there.
  [[nodiscard]] bool DeliverOutput();
  void ReportOutputFailure();

  std::unique_ptr<PageServerObject> m_server;
  std::vector<StringSlice> m_delivery;
  Producer m_producer{*this};
  MemoryTextStream m_stream;
};

}  // namespace nubrio
