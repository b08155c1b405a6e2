[SubjectArea]
CheckPoint=(*CurrentCheckPointID++)
Name=(*SubjectArea)
Description=(*SubjectAreaDescription)
Notes=(*SubjectAreaNotes)
