/*
 * Shows a script's output as a document whose text grows on demand. When the stream wants more,
 * its producer first moves over what the script has already written, and runs the script further
 * only if that added nothing. Reading the text is therefore what drives a script that has yielded.
 */
#include "book/serverpage/ServerPageDocument.h"

#include <new>

#include "book/document/DocumentHandlers.h"
#include "book/document/DocumentManager.h"
#include "book/document/MessageReporter.h"
#include "book/serverpage/ServerContext.h"

namespace nubrio {

PageServerObject::PageServerObject(ServerContext& context, RefPtr<Document> source)
    : ServerObject(context.Heap(), context.Engine(), context.Strings()), m_source(std::move(source)) {
  SetInstructionBudget(context.GetInstructionBudget());
}

RefPtr<Document> ServerPageDocument::Create(std::unique_ptr<PageServerObject> server) {
  RefPtr<Document> result;
  result.Adopt(new (std::nothrow) ServerPageDocument(std::move(server)));
  return result;
}

ServerPageDocument::ServerPageDocument(std::unique_ptr<PageServerObject> server) : m_server(std::move(server)) {
  if (Document* source = m_server->GetCurrentDocument(); source != nullptr && source->GetReader() != nullptr) {
    m_stream.AttachDelegate(*source->GetReader());
  }
  m_stream.AttachProducer(m_producer);
}

// The stream lets go of the source's text before the server object, which
// holds the source, goes.
ServerPageDocument::~ServerPageDocument() { m_stream.Close(); }

bool ServerPageDocument::DeliverOutput() {
  m_server->TakeOutput(m_delivery);
  for (const StringSlice& piece : m_delivery) {
    if (!m_stream.AppendPiece(piece)) {
      return false;
    }
  }
  m_delivery.clear();
  return true;
}

// Output that could not be stored ends the page there, and the user is
// told; the page is not taken for a whole one.
void ServerPageDocument::ReportOutputFailure() {
  DocumentManager* manager = GetManager();
  if (manager != nullptr && manager->GetReportErrors() && manager->GetReporter() != nullptr) {
    manager->GetReporter()->ShowMessage(DocumentMessage::kNotEnoughMemory, MessageStyle::kError);
  }
}

bool ServerPageDocument::Producer::ProduceMore(MemoryTextStream& stream) {
  ServerPageDocument& page = m_page;
  ServerObject& server = *page.m_server;
  for (;;) {
    const size_t piecesBefore = stream.GetPieceCount();
    // Delivery comes before the end state is looked at, so pieces written before the output failed
    // still reach the stream.
    if (!page.DeliverOutput() || server.GetEndState() == ServerEndState::kOutputFailed) {
      if (server.IsRunning()) {
        (void)server.Finish();
      }
      page.ReportOutputFailure();
      return false;
    }
    // One new piece is enough to answer the reader; the script runs on at the next request.
    if (stream.GetPieceCount() > piecesBefore) {
      return true;
    }
    // Tested only after a delivery that added nothing, so the last output of an ended script is
    // not lost.
    if (!server.IsRunning()) {
      return false;
    }
    // True means the script has ended. The loop then goes round once more to deliver what it wrote
    // last.
    if (server.Run()) {
      (void)server.Finish();
    }
  }
}

bool ServerPageDocument::CreateItemSource(ItemSource*& source, Paginator** paginator) {
  ItemSourceRequest request;
  request.stream = &m_stream;
  request.kind = ItemSourceKind::kMarkup;
  return nubrio::CreateItemSource(request, source, paginator, PaginatorKind::kPaginator);
}

}  // namespace nubrio
