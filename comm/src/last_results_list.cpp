// The sensor's list of last results, read with every element checked: the
// sensor's count must not drive reads past its reply.
#include "last_results_list.h"

#include "command_frame.h"

namespace dravik {

namespace {

using XmlRpc::XmlRpcValue;

// Elements 0 to 2 are the status, the list text and the count. Each entry then takes five
// elements, so entry i starts at 3 + 5i; for example, entry 2 starts at element 13.
constexpr int kFirstEntry = 3;
constexpr int kEntryElements = 5;

// One missing or mistyped element among the five rejects the whole entry. The two texts are cut to
// the entry's fixed-size fields.
std::optional<ResultListEntry> entryAt(const XmlRpcValue& reply, int first) {
    const std::optional<int> number = intElement(reply, first);
    const std::optional<int> passed = intElement(reply, first + 1);
    const std::string* age = textElement(reply, first + 2);
    const std::string* text = textElement(reply, first + 3);
    const std::optional<int> index = intElement(reply, first + 4);
    if (!number || !passed || age == nullptr || text == nullptr || !index) return std::nullopt;
    ResultListEntry entry{};
    entry.resultNumber = *number;
    entry.passed = *passed;
    copyTextCut(entry.ageText, sizeof entry.ageText, *age);
    copyTextCut(entry.resultText, sizeof entry.resultText, *text);
    entry.index = *index;
    return entry;
}

int lastResultsList(int which, char* text, int* count, std::vector<ResultListEntry>* list) {
    const std::shared_ptr<XmlRpcClientTimeout> connection = leaseConnection();
    if (!connection) return COMM_NOT_CONNECTED;
    // Not being connected is reported ahead of null output pointers.
    if (count == nullptr || list == nullptr) return COMM_INVALID_ARGUMENT;
    // The outputs are emptied before the call, so every later failure leaves the count at 0 and
    // the list empty; the caller's text is left as it was.
    list->clear();
    *count = 0;
    XmlRpcValue reply;
    const int status = sendOn(*connection, "xmlGetLastResultsList", commandParams({which}), kTransferBound,
                              StatusPattern::B, reply);
    if (status != COMM_OK) return status;
    std::string listText;
    std::vector<ResultListEntry> entries;
    if (const int read = ReadLastResultsList(reply, listText, entries); read != COMM_OK) return read;
    copyTextCut(text, DRAVIK_RESULTS_TEXT_SIZE, listText);
    *count = static_cast<int>(entries.size());
    *list = std::move(entries);
    return COMM_OK;
}

}  // namespace

int ReadLastResultsList(const XmlRpcValue& reply, std::string& text, std::vector<ResultListEntry>& entries) {
    text.clear();
    entries.clear();
    const std::string* listText = textElement(reply, 1);
    const std::optional<int> count = intElement(reply, 2);
    // The count is checked against the reply's length before anything is read. A 14-element reply
    // holds (14 - 3) / 5 = 2 entries, so a count of 3 is refused at once.
    if (listText == nullptr || !count || *count < 0 || (reply.size() - kFirstEntry) / kEntryElements < *count)
        return COMM_STATUS_NOT_INT;
    std::vector<ResultListEntry> read;
    read.reserve(static_cast<std::size_t>(*count));
    for (int i = 0; i < *count; ++i) {
        const std::optional<ResultListEntry> entry = entryAt(reply, kFirstEntry + kEntryElements * i);
        if (!entry) return COMM_STATUS_NOT_INT;
        read.push_back(*entry);
    }
    // The outputs are assigned only after every entry has been read, so a failure part-way leaves
    // both of them empty.
    text = *listText;
    entries = std::move(read);
    return COMM_OK;
}

}  // namespace dravik

int GetLastResultsList(int which, char* text, int* count, std::vector<ResultListEntry>* list) {
    return dravik::guarded([&] { return dravik::lastResultsList(which, text, count, list); });
}
