# Fails unless the metainfo's content rating declares in-app advertising.
file(READ "${FILE}" text)
if(NOT text MATCHES "<content_rating type=\"oars-1\\.1\">[^<]*<content_attribute id=\"money-advertising\">(mild|moderate|intense)</content_attribute>")
  message(FATAL_ERROR "${FILE}: the content rating does not declare the ads (money-advertising)")
endif()
