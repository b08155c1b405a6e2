// Containers of object pointers. Empty slots hold the null object; a bad
// index never faults, it yields false or the null object.
#pragma once

#include "yobject.h"

class YCollection;

class YIterator : public YObject {
public:
    YIterator();
    Y_DECLARE_CLASS();
    std::ostream& printOn(std::ostream& os) const override;
    bool isEqual(const YObject& other) const override;

    YObject* Current() const { return current_; }
    int16_t Index() const { return index_; }

private:
    friend class YArray;
    const YCollection* collection_;
    YObject* current_;
    int16_t index_;
};

class YCollection : public YObject {
public:
    virtual void First(YIterator& it) const = 0;
    virtual void Next(YIterator& it) const = 0;
    virtual uint16_t Count() const = 0;
    virtual YObject* RemoveAt(int16_t index) = 0;

    std::ostream& printOn(std::ostream& os) const override;
    bool isEqual(const YObject& other) const override;
};

class YArray : public YCollection {
public:
    explicit YArray(int16_t upper);
    YArray(int16_t lower, int16_t upper);
    ~YArray() override;
    YArray(const YArray&) = delete;
    YArray& operator=(const YArray&) = delete;
    Y_DECLARE_CLASS();

    void First(YIterator& it) const override;
    void Next(YIterator& it) const override;
    uint16_t Count() const override { return count_; }
    YObject* RemoveAt(int16_t index) override;

    bool AddAt(YObject* object, int16_t index);
    YObject* At(int16_t index) const;
    bool Reallocate(int16_t newUpper);

    int16_t LowerBound() const { return lower_; }
    int16_t UpperBound() const { return upper_; }
    uint16_t Capacity() const { return capacity_; }

protected:
    bool InBounds(int16_t index) const { return capacity_ > 0 && index >= lower_ && index <= upper_; }

    int16_t lower_;
    int16_t upper_;
    uint16_t capacity_;
    YObject** slots_;
    uint16_t count_;

private:
    void Init(int16_t lower, int16_t upper);
};

// A packed, growable array: entries fill the slots from the lower bound up.
class YList : public YArray {
public:
    YList(int16_t lower, int16_t upper, int16_t growBy);
    Y_DECLARE_CLASS();

    bool Add(YObject* object);
    YObject* RemoveAt(int16_t index) override;
    int16_t IndexOf(const YObject* object) const;

protected:
    int16_t growBy_;
};

// First-in first-out list that owns (and deletes) what it still holds.
class YQueue : public YList {
public:
    YQueue(int16_t initialSize, int16_t growBy);
    ~YQueue() override;
    Y_DECLARE_CLASS();

    void Clear(bool deleteObjects);
};
