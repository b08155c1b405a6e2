// The application's parameter definitions of a statement.
#include "yparameterset.h"

Y_DEFINE_CLASS(YParameterDefinition, "YObject", 208)

YParameterSet::~YParameterSet()
{
    Clear();
}

void YParameterSet::Clear()
{
    for (YParameterDefinition* definition : definitions_)
        delete definition;
    definitions_.clear();
    applicationFields.Clear();
    supplyingNumber = 0;
    lastPutNumber = 0;
}
