#pragma once
// Circular doubly linked lists through RwLink fields embedded in engine
// records: dirty frames, texture sets, arena entries, clumps in worlds,
// drawables in clumps, lights in worlds, sector ties.

#include <cstddef>

struct RwLink {
    RwLink* next;
    RwLink* prev;
};

inline void RwLink_Init(RwLink* head) { head->next = head->prev = head; }

inline bool RwLink_IsEmpty(const RwLink* head) { return head->next == head; }

inline void RwLink_InsertHead(RwLink* head, RwLink* link) {
    link->next = head->next;
    link->prev = head;
    head->next->prev = link;
    head->next = link;
}

// Leaves the link pointing at itself, so a second unlink does nothing.
inline void RwLink_Unlink(RwLink* link) {
    link->prev->next = link->next;
    link->next->prev = link->prev;
    RwLink_Init(link);
}

// Turns the list round: the last record comes first.
inline void RwLink_Reverse(RwLink* head) {
    RwLink* link = head;
    do {
        RwLink* next = link->next;
        link->next = link->prev;
        link->prev = next;
        link = next;
    } while (link != head);
}

// The record a link field at `offset` bytes into it belongs to.
template <typename T>
T* RwLink_Owner(RwLink* link, size_t offset) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(link) - offset);
}
