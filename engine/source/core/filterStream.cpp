// FilterStream: every operation is the inner stream's, except writing, which a filter refuses.
#include "core/filterStream.h"

bool FilterStream::read(U32 count, void* destination)
{
  Stream* inner = getStream();
  if (!inner)
    return false;
  const bool ok = inner->read(count, destination);
  // Copied after a failed read too, so a caller asking this filter sees why the inner stream
  // stopped. Without an inner stream the status stays as it was.
  setStatus(inner->getStatus());
  return ok;
}

bool FilterStream::write(U32, const void*)
{
  return false;
}

bool FilterStream::hasCapability(U32 capability) const
{
  // getStream is not const, hence the cast. With no inner stream, no capability is reported.
  Stream* inner = const_cast<FilterStream*>(this)->getStream();
  return inner && inner->hasCapability(capability);
}

U32 FilterStream::getPosition() const
{
  Stream* inner = const_cast<FilterStream*>(this)->getStream();
  return inner ? inner->getPosition() : 0;
}

bool FilterStream::setPosition(U32 position)
{
  Stream* inner = getStream();
  return inner && inner->setPosition(position);
}

U32 FilterStream::getStreamSize()
{
  Stream* inner = getStream();
  return inner ? inner->getStreamSize() : 0;
}
