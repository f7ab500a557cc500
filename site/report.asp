<!--#include file="inc/head.htm" -->
<title>Care transaction recorded</title>
</head>
<body>
<!--#include file="inc/banner.htm" -->
<h2>Care transaction recorded</h2>
<section class="report">
<div method="qvo.PostTrans()">The report of the transaction stands here.</div>
</section>
<p><a href="trans.htm">Record another</a></p>
<!--#include file="inc/foot.htm" -->
