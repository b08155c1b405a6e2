[PostCascade]
View=(*BVName)
After=(*PostBVName)
