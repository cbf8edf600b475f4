// Records the senders of change notices.
#pragma once
#include <vector>
#include "platform/Classes.h"

// Keeps senders in order of arrival; Handler points at this object, so the log must outlive its
// use.
struct NoticeLog : TObject {
    std::vector<TObject*> senders;
    void Changed(TObject* Sender) { senders.push_back(Sender); }
    TNotifyEvent Handler() { return TNotifyEvent(this, &NoticeLog::Changed); }
    size_t Count() const { return senders.size(); }
};
